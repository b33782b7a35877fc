#include "server/GravaTabelaRecebida.h"

#include "common/Erro.h"
#include "common/Progresso.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>

namespace sisrep {

namespace {

std::string Maiusculo(std::string_view texto) {
    std::string saida(texto);
    for (char& c : saida)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return saida;
}

/// The n of "VARCHAR(n)", "CHAR(n)", "NVARCHAR(n)", "TEXT(n)"; 0 for other types.
std::size_t LarguraDeclarada(std::string_view tipo) {
    const std::string maiusculo = Maiusculo(tipo);
    if (maiusculo.find("CHAR") == std::string::npos && maiusculo.find("TEXT") == std::string::npos &&
        maiusculo.find("CLOB") == std::string::npos)
        return 0;
    const auto abre = maiusculo.find('(');
    if (abre == std::string::npos)
        return 0;
    std::size_t largura = 0;
    for (std::size_t i = abre + 1;
         i < maiusculo.size() && std::isdigit(static_cast<unsigned char>(maiusculo[i])); ++i)
        largura = largura * 10 + static_cast<std::size_t>(maiusculo[i] - '0');
    return largura;
}

std::string Identificador(std::string_view nome) {
    std::string saida = "\"";
    for (char c : nome) {
        if (c == '"')
            saida += '"';
        saida += c;
    }
    return saida + "\"";
}

} // namespace

std::vector<std::pair<std::string, std::size_t>> LarguraColunas(Conexao& conexao, std::string_view tabela) {
    std::vector<std::pair<std::string, std::size_t>> colunas;
    auto comando = conexao.Prepara(fmt::format("PRAGMA table_info({})", Identificador(tabela)));
    while (comando.Proxima())
        colunas.emplace_back(comando.TextoColuna(1), LarguraDeclarada(comando.TextoColuna(2)));
    if (colunas.empty())
        throw ErroSisrep(fmt::format("Tabela local {} não encontrada.", tabela));
    return colunas;
}

std::size_t ColunaRecebida(const Tabela& recebida, std::string_view nome) {
    if (const auto indice = recebida.ProcuraCampo(nome))
        return *indice;
    throw ErroSisrep(
        fmt::format("A coluna {} não veio na tabela {} recebida do servidor.", nome, recebida.Nome()));
}

std::size_t GravaTabelaRecebida(Conexao& conexao, const Tabela& recebida, std::string_view tabelaLocal,
                                const std::vector<MapeamentoCampo>& mapeamento, const OpcoesGravacao& opcoes,
                                Progresso* progresso) {
    const auto colunas = LarguraColunas(conexao, tabelaLocal);
    struct Destino {
        std::size_t largura = 0;
        std::optional<std::size_t> origem;
        const MapeamentoCampo* campo = nullptr;
    };
    std::vector<Destino> destinos;
    std::string nomes, parametros;
    for (const auto& campo : mapeamento) {
        const auto coluna = std::find_if(colunas.begin(), colunas.end(), [&](const auto& c) {
            return Maiusculo(c.first) == Maiusculo(campo.local);
        });
        if (coluna == colunas.end())
            throw ErroSisrep(
                fmt::format("Coluna {} não existe na tabela local {}.", campo.local, tabelaLocal));
        Destino destino{coluna->second, std::nullopt, &campo};
        if (!campo.converte)
            destino.origem = ColunaRecebida(recebida, campo.servidor);
        destinos.push_back(destino);
        nomes += (nomes.empty() ? "" : ", ") + Identificador(campo.local);
        parametros += (parametros.empty() ? "?" : ", ?");
    }
    if (destinos.empty())
        throw ErroSisrep(fmt::format("Nenhuma coluna para gravar na tabela local {}.", tabelaLocal));

    if (opcoes.limpeza != LimpezaTabela::Nenhuma)
        conexao.Executa(fmt::format("DELETE FROM {};", tabelaLocal));
    if (opcoes.limpeza == LimpezaTabela::ApagarZerandoSequencia &&
        conexao.ConsultaInteiro("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'") > 0) {
        auto zera = conexao.Prepara("update sqlite_sequence set SEQ=0 where NAME=?;");
        zera.Texto(1, tabelaLocal).Executa();
    }

    const std::size_t linhas = recebida.Linhas();
    if (linhas == 0)
        return 0;
    auto insercao =
        conexao.Prepara(fmt::format("INSERT INTO {} ({}) VALUES ({})", tabelaLocal, nomes, parametros));
    std::size_t gravadas = 0;
    for (std::size_t linha = 0; linha < linhas; ++linha) {
        if (!opcoes.filtro || opcoes.filtro(recebida, linha)) {
            for (std::size_t i = 0; i < destinos.size(); ++i) {
                const auto& destino = destinos[i];
                const int indice = static_cast<int>(i) + 1;
                ValorCampo valor;
                if (destino.campo->converte)
                    valor = destino.campo->converte(recebida, linha);
                else if (destino.origem)
                    valor = recebida.Valor(linha, *destino.origem);
                if (const auto* texto = std::get_if<std::string>(&valor))
                    insercao.Texto(indice,
                                   destino.largura > 0 ? CortaCaracteres(*texto, destino.largura) : *texto);
                else if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
                    insercao.Inteiro(indice, *inteiro);
                else if (const auto* real = std::get_if<double>(&valor))
                    insercao.Real(indice, *real);
                else if (const auto* logico = std::get_if<bool>(&valor))
                    insercao.Inteiro(indice, *logico ? 1 : 0);
                else
                    insercao.Nulo(indice);
            }
            insercao.Executa();
            ++gravadas;
        }
        if (progresso)
            progresso->Gauge(static_cast<long long>(linha + 1), static_cast<long long>(linhas));
    }
    return gravadas;
}

} // namespace sisrep
