#include "sync/PassosSincronizacao.h"

#include "common/Erro.h"
#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "products/IndicesBuscaProdutos.h"
#include "server/ConectaServidor.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "sync/ConversoesSincronizacao.h"

#include <fmt/format.h>

#include <exception>

namespace sisrep {

void ContextoSincronizacao::Log(const std::string& linha) const {
    progresso.Log(linha);
}

void ExecutaPasso(ContextoSincronizacao& contexto, const TextosPasso& textos,
                  const std::function<void(TSMClient&)>& corpo, bool conecta) {
    if (conecta && !ConectaServidor(contexto.dados, contexto.sessao.ServidorPreferido, contexto.rest)) {
        contexto.Log("Falha na conexão ao servidor. Tente novamente");
        contexto.MensagemErro = "Falha na conexão ao servidor. Tente novamente";
        contexto.FalhaAtualizacao = true;
        return;
    }
    try {
        IniciaTransacao(contexto.local);
        TSMClient servidor(contexto.rest);
        corpo(servidor);
        ConfirmaTransacao(contexto.local);
        if (!textos.fim.empty())
            contexto.Log(textos.fim);
    } catch (const std::exception& erro) {
        contexto.Log(textos.erro + erro.what());
        contexto.MensagemErro = textos.erro + erro.what();
        try {
            CancelaTransacao(contexto.local);
        } catch (const std::exception& outro) {
            contexto.Log(outro.what());
        }
        contexto.FalhaAtualizacao = true;
    }
    contexto.progresso.Gauge(0, 0);
}

void LimpaTabela(Conexao& local, const std::string& tabela, LimpezaTabela limpeza) {
    if (limpeza == LimpezaTabela::Nenhuma)
        return;
    local.Executa(fmt::format("DELETE FROM {};", tabela));
    if (limpeza == LimpezaTabela::ApagarZerandoSequencia)
        local.Executa(fmt::format("update sqlite_sequence set SEQ=0 where NAME='{}';", tabela));
}

const Tabela& TabelaZero(const TSMClient::Lista& lista) {
    const auto& recebida = ListaRecebida(lista);
    if (recebida.Quantidade() == 0)
        throw ErroSisrep("Nenhum retorno recebido do servidor");
    return recebida.TabelaNaPosicao(0);
}

Tabela TabelaDaConsulta(Conexao& local, const std::string& sql, std::string nome) {
    auto consulta = local.Prepara(sql);
    Tabela tabela(std::move(nome));
    const int colunas = consulta.Colunas();
    std::vector<TipoCampo> tipos;
    for (int i = 0; i < colunas; ++i) {
        const char* declarado = sqlite3_column_decltype(consulta.Handle(), i);
        const std::string tipo = Maiusculas(declarado ? declarado : "");
        TipoCampo campo = TipoCampo::Texto;
        if (tipo.find("INT") != std::string::npos)
            campo = TipoCampo::Inteiro;
        else if (tipo.find("REAL") != std::string::npos || tipo.find("FLOA") != std::string::npos ||
                 tipo.find("DOUB") != std::string::npos)
            campo = TipoCampo::Real;
        tipos.push_back(campo);
        tabela.AdicionaCampo(consulta.NomeColuna(i), campo);
    }
    std::vector<ValorCampo> linha(static_cast<std::size_t>(colunas));
    while (consulta.Proxima()) {
        for (int i = 0; i < colunas; ++i) {
            auto& valor = linha[static_cast<std::size_t>(i)];
            if (consulta.Nula(i))
                valor = std::monostate{};
            else if (tipos[static_cast<std::size_t>(i)] == TipoCampo::Inteiro)
                valor = consulta.InteiroColuna(i);
            else if (tipos[static_cast<std::size_t>(i)] == TipoCampo::Real)
                valor = consulta.RealColuna(i);
            else
                valor = consulta.TextoColuna(i);
        }
        tabela.AdicionaLinha(linha);
    }
    return tabela;
}

IndicesSuspensos::IndicesSuspensos(Conexao& local, const std::string& tabela, std::size_t linhas)
    : m_local(local) {
    if (linhas < kLinhasParaSuspenderIndices)
        return;
    {
        auto consulta = local.Prepara(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
        consulta.Texto(1, tabela);
        while (consulta.Proxima())
            m_indices.emplace_back(consulta.TextoColuna(0), consulta.TextoColuna(1));
    }
    for (const auto& [nome, sql] : m_indices)
        local.Executa(fmt::format("DROP INDEX \"{}\"", nome));
}

void IndicesSuspensos::Recria() {
    for (const auto& [nome, sql] : m_indices)
        m_local.Executa(sql);
    m_indices.clear();
}

void RecepcaoTabelaZero::InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) {
    if (posicao == 0 && inicio)
        inicio(colunas, linhas);
}

void RecepcaoTabelaZero::Bloco(std::size_t posicao, Tabela&& linhas, std::size_t primeira) {
    if (posicao == 0 && bloco)
        bloco(std::move(linhas), primeira);
}

void RecepcaoTabelaZero::FimTabela(std::size_t posicao) {
    if (posicao != 0)
        return;
    m_tabela = true;
    if (fim)
        fim();
}

void RecepcaoTabelaZero::Confere() const {
    if (!m_lista)
        throw ErroSisrep("Cannot read. List is nil");
    if (!m_tabela)
        throw ErroSisrep("Nenhum retorno recebido do servidor");
}

std::size_t RecebeTabela(ContextoSincronizacao& contexto, const TextosPasso& textos, TSMClient& servidor,
                         const std::function<void(TSMClient&, ReceptorLista&)>& chamada,
                         GravadorTabela& gravador, const std::string& tabelaLocal) {
    std::size_t declaradas = 0;
    std::optional<IndicesSuspensos> indices;
    RecepcaoTabelaZero recepcao;
    recepcao.inicio = [&](const Tabela& colunas, std::size_t linhas) {
        declaradas = linhas;
        if (linhas == 0) {
            contexto.Log(textos.nenhum);
            return;
        }
        contexto.Log(fmt::format("{}{}", linhas, textos.contagem));
        indices.emplace(contexto.local, tabelaLocal, linhas);
        gravador.Inicio(colunas, linhas);
    };
    recepcao.bloco = [&](Tabela&& bloco, std::size_t primeira) { gravador.Grava(bloco, primeira); };
    recepcao.fim = [&] {
        if (indices)
            indices->Recria();
    };
    chamada(servidor, recepcao);
    recepcao.Confere();
    return declaradas;
}

void PassoTabela(ContextoSincronizacao& contexto, const TextosPasso& textos,
                 const std::function<void(TSMClient&, ReceptorLista&)>& chamada,
                 const std::string& tabelaLocal, LimpezaTabela limpeza,
                 const std::vector<MapeamentoCampo>& mapeamento, const OpcoesGravacao& opcoes) {
    ExecutaPasso(contexto, textos, [&](TSMClient& servidor) {
        RecargaIndicesBusca busca(contexto.local, tabelaLocal);
        LimpaTabela(contexto.local, tabelaLocal, limpeza);
        contexto.Log(textos.inicio);
        OpcoesGravacao semLimpeza = opcoes;
        semLimpeza.limpeza = LimpezaTabela::Nenhuma;
        GravadorTabela gravador(contexto.local, tabelaLocal, mapeamento, semLimpeza, &contexto.progresso);
        RecebeTabela(contexto, textos, servidor, chamada, gravador, tabelaLocal);
        busca.Conclui();
    });
}

std::optional<std::size_t> Coluna::Indice(const Tabela& tabela) const {
    if (m_tabela != &tabela) {
        m_tabela = &tabela;
        m_indice = ColunaRecebida(tabela, m_nome);
    }
    return m_indice;
}

bool Coluna::Nulo(const Tabela& tabela, std::size_t linha) const {
    const auto indice = Indice(tabela);
    return !indice || tabela.Nulo(linha, *indice);
}

std::string Coluna::Texto(const Tabela& tabela, std::size_t linha) const {
    return Nulo(tabela, linha) ? std::string() : tabela.Texto(linha, *m_indice);
}

double Coluna::Real(const Tabela& tabela, std::size_t linha) const {
    return Nulo(tabela, linha) ? 0.0 : tabela.Real(linha, *m_indice);
}

std::int64_t Coluna::Inteiro(const Tabela& tabela, std::size_t linha) const {
    return Nulo(tabela, linha) ? 0 : tabela.Inteiro(linha, *m_indice);
}

ValorCampo Coluna::Valor(const Tabela& tabela, std::size_t linha) const {
    return Nulo(tabela, linha) ? ValorCampo() : tabela.Valor(linha, *m_indice);
}

namespace mapa {

MapeamentoCampo Copia(std::string local, std::string servidor) {
    return {std::move(local), std::move(servidor), nullptr};
}

MapeamentoCampo Texto(std::string local, std::string servidor, std::size_t primeiros, bool apara) {
    Coluna coluna(servidor);
    return {std::move(local),
            std::move(servidor),
            [coluna, primeiros, apara](const Tabela& t, std::size_t linha) -> ValorCampo {
                if (coluna.Nulo(t, linha))
                    return {};
                std::string texto = coluna.Texto(t, linha);
                if (primeiros > 0)
                    texto = CortaCaracteres(texto, primeiros);
                return apara ? Apara(texto) : texto;
            },
            false,
            MapeamentoCampo::Simples::Texto,
            primeiros,
            apara};
}

MapeamentoCampo Inteiro(std::string local, std::string servidor) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna](const Tabela& t, std::size_t linha) -> ValorCampo {
                if (coluna.Nulo(t, linha))
                    return {};
                return coluna.Inteiro(t, linha);
            },
            false, MapeamentoCampo::Simples::Inteiro};
}

MapeamentoCampo Real(std::string local, std::string servidor) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna](const Tabela& t, std::size_t linha) -> ValorCampo {
                if (coluna.Nulo(t, linha))
                    return {};
                return coluna.Real(t, linha);
            },
            false, MapeamentoCampo::Simples::Real};
}

MapeamentoCampo DataBr(std::string local, std::string servidor) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna](const Tabela& t, std::size_t linha) -> ValorCampo {
                return DataBrasil(coluna.Texto(t, linha));
            }};
}

MapeamentoCampo DataOrdem(std::string local, std::string servidor) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna](const Tabela& t, std::size_t linha) -> ValorCampo {
                return DataBusca(coluna.Texto(t, linha));
            }};
}

MapeamentoCampo Zeros(std::string local, std::string servidor, int digitos) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna, digitos](const Tabela& t, std::size_t linha) -> ValorCampo {
                return NumeroComZeros(coluna.Real(t, linha), digitos);
            }};
}

MapeamentoCampo Fixo(std::string local, ValorCampo valor) {
    return {std::move(local), {}, [valor](const Tabela&, std::size_t) { return valor; }};
}

MapeamentoCampo Calculado(std::string local, std::function<ValorCampo(const Tabela&, std::size_t)> calcula) {
    return {std::move(local), {}, std::move(calcula)};
}

MapeamentoCampo Posicao(std::string local) {
    return {std::move(local), {}, nullptr, true};
}

} // namespace mapa

} // namespace sisrep
