/*
 * Writes the rows of a received table into a local SQLite table. LarguraColunas gives the declared
 * widths of the local columns. ConversaoLinhas ties each mapping to its width when it is built and
 * to a received column in Inicio, then turns each row into ValorLigavel values; their texts point
 * into the block or into its own per-column strings. GravadorTabela clears the table, prepares one
 * INSERT and, in Grava, binds those values through LigaValor and runs the INSERT once per row.
 * Inicio must come before any Grava, because Grava uses the INSERT that Inicio creates.
 */
#include "server/GravaTabelaRecebida.h"

#include "common/Erro.h"
#include "common/Progresso.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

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
    // Example: "varchar(40)" is upper-cased to "VARCHAR(40)", which contains CHAR; the digits 4
    // and 0 right after its '(' give 40. "DECIMAL(10,2)" has none of the three words and gives 0,
    // and so does a type with no '(' or with no digit right after it.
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

// Double-quotes an SQL identifier and doubles any quote inside it, so a"b becomes "a""b".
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

ValorLigavel ValorSimples(const MapeamentoCampo& campo, std::size_t coluna, const Tabela& bloco,
                          std::size_t linha, std::size_t largura, std::string& guarda) {
    ValorLigavel valor;
    // A null stays Nulo whatever the mapping, just as `converte` would leave it.
    if (bloco.Nulo(linha, coluna))
        return valor;
    switch (campo.simples) {
    case MapeamentoCampo::Simples::Real:
        valor.tipo = ValorLigavel::Tipo::Real;
        valor.real = bloco.Real(linha, coluna);
        return valor;
    case MapeamentoCampo::Simples::Inteiro:
        valor.tipo = ValorLigavel::Tipo::Inteiro;
        valor.inteiro = bloco.Inteiro(linha, coluna);
        return valor;
    default:
        break;
    }
    // A column that stores text is read in place. Any other type is rendered into `guarda`, and
    // the returned view points into it, so `guarda` must outlive the value.
    std::string_view texto;
    if (TipoGuardadoComoTexto(bloco.Campo(coluna).tipo)) {
        texto = bloco.TextoVista(linha, coluna);
    } else {
        guarda = bloco.Texto(linha, coluna);
        texto = guarda;
    }
    // The cuts run in this order: first characters, then trim, then width. With `primeiros` 4 and
    // `apara`, "  abcd " becomes "  ab" and then "ab".
    if (campo.primeiros > 0)
        texto = PrimeirosCaracteres(texto, campo.primeiros);
    if (campo.apara) {
        const auto inicio = texto.find_first_not_of(" \t\r\n");
        texto = inicio == std::string_view::npos
                    ? std::string_view()
                    : texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
    }
    if (largura > 0)
        texto = PrimeirosCaracteres(texto, largura);
    valor.tipo = ValorLigavel::Tipo::Texto;
    valor.texto = texto;
    return valor;
}

ConversaoLinhas::ConversaoLinhas(Conexao& conexao, const std::string& tabelaLocal,
                                 std::vector<MapeamentoCampo> mapeamento)
    : m_tabela(tabelaLocal), m_mapeamento(std::move(mapeamento)) {
    // Local names match without regard to ASCII case, so a mapping to "codigo" finds a column
    // CODIGO. Each width is stored at its mapping's index.
    const auto larguras = LarguraColunas(conexao, m_tabela);
    for (const auto& campo : m_mapeamento) {
        const auto coluna = std::find_if(larguras.begin(), larguras.end(), [&](const auto& c) {
            return Maiusculo(c.first) == Maiusculo(campo.local);
        });
        if (coluna == larguras.end())
            throw ErroSisrep(fmt::format("Coluna {} não existe na tabela local {}.", campo.local, m_tabela));
        m_larguras.push_back(coluna->second);
    }
    if (m_mapeamento.empty())
        throw ErroSisrep(fmt::format("Nenhuma coluna para gravar na tabela local {}.", m_tabela));
    // One value slot and one owned text per mapping, reused by every call to Converte.
    m_valores.resize(m_mapeamento.size());
    m_guardas.resize(m_mapeamento.size());
}

void ConversaoLinhas::Inicio(const Tabela& colunas, std::size_t linhas) {
    // Cleared so that a conversion reused for another table does not keep the previous table's
    // columns.
    m_destinos.clear();
    for (std::size_t i = 0; i < m_mapeamento.size(); ++i) {
        const auto& campo = m_mapeamento[i];
        // The received column is resolved only for a plain copy without `converte`, or for a plain
        // conversion when rows exist. A custom conversion keeps `origem` empty and is called for
        // each row; so is a plain conversion on a table declared with no rows.
        Destino destino{m_larguras[i], std::nullopt};
        // A plain conversion reads its column in place (checked as the conversion would, at the first row).
        if ((!campo.converte || (campo.simples != MapeamentoCampo::Simples::Nenhuma && linhas > 0)) &&
            !campo.posicao)
            destino.origem = ColunaRecebida(colunas, campo.servidor);
        m_destinos.push_back(destino);
    }
}

const std::vector<ValorLigavel>& ConversaoLinhas::Converte(const Tabela& bloco, std::size_t linha,
                                                           std::size_t primeira) {
    for (std::size_t i = 0; i < m_destinos.size(); ++i) {
        const auto& destino = m_destinos[i];
        const auto& campo = m_mapeamento[i];
        // Each mapping has its own `guarda`, so a text owned here stays valid until the next call
        // rewrites it.
        std::string& guarda = m_guardas[i];
        ValorLigavel valor;
        if (campo.posicao) {
            valor.tipo = ValorLigavel::Tipo::Inteiro;
            // Counts from 1 across the whole table: row 5 of a block starting at 200 gets 206.
            valor.inteiro = static_cast<std::int64_t>(primeira + linha + 1);
        } else if (campo.simples != MapeamentoCampo::Simples::Nenhuma && destino.origem) {
            valor = ValorSimples(campo, *destino.origem, bloco, linha, destino.largura, guarda);
        } else if (destino.origem) {
            const std::size_t c = *destino.origem;
            // A null column leaves `valor` as Nulo.
            if (bloco.Nulo(linha, c)) {
            } else if (TipoGuardadoComoTexto(bloco.Campo(c).tipo)) {
                valor.tipo = ValorLigavel::Tipo::Texto;
                valor.texto = bloco.TextoVista(linha, c);
            } else if (bloco.Campo(c).tipo == TipoCampo::Real) {
                valor.tipo = ValorLigavel::Tipo::Real;
                valor.real = bloco.Real(linha, c);
            } else {
                valor.tipo = ValorLigavel::Tipo::Inteiro;
                valor.inteiro = bloco.Inteiro(linha, c);
            }
        } else {
            // A text is moved into `guarda` so its view outlives this call. Any alternative other
            // than the four handled below leaves `valor` as Nulo.
            ValorCampo convertido = campo.converte(bloco, linha);
            if (auto* texto = std::get_if<std::string>(&convertido)) {
                guarda = std::move(*texto);
                valor.tipo = ValorLigavel::Tipo::Texto;
                valor.texto = guarda;
            } else if (const auto* inteiro = std::get_if<std::int64_t>(&convertido)) {
                valor.tipo = ValorLigavel::Tipo::Inteiro;
                valor.inteiro = *inteiro;
            } else if (const auto* real = std::get_if<double>(&convertido)) {
                valor.tipo = ValorLigavel::Tipo::Real;
                valor.real = *real;
            } else if (const auto* logico = std::get_if<bool>(&convertido)) {
                valor.tipo = ValorLigavel::Tipo::Inteiro;
                valor.inteiro = *logico ? 1 : 0;
            }
        }
        // A text of no more bytes than the width has no more characters either: nothing to cut.
        if (valor.tipo == ValorLigavel::Tipo::Texto && destino.largura > 0 &&
            valor.texto.size() > destino.largura)
            valor.texto = PrimeirosCaracteres(valor.texto, destino.largura);
        // Applied last, so plain, copied and converted values alike store an empty text or a NaN
        // as NULL.
        if ((valor.tipo == ValorLigavel::Tipo::Texto && valor.texto.empty()) ||
            (valor.tipo == ValorLigavel::Tipo::Real && std::isnan(valor.real)))
            valor = ValorLigavel{};
        m_valores[i] = valor;
    }
    return m_valores;
}

void LigaValor(Comando& comando, int indice, const ValorLigavel& valor) {
    // With SQLITE_STATIC, SQLite keeps the pointer instead of copying the text, so the text must
    // stay valid until the statement executes. The length is passed explicitly, so no terminator
    // is needed.
    sqlite3_stmt* stmt = comando.Handle();
    int rc = SQLITE_OK;
    switch (valor.tipo) {
    case ValorLigavel::Tipo::Texto:
        rc = sqlite3_bind_text(stmt, indice, valor.texto.data(), static_cast<int>(valor.texto.size()),
                               SQLITE_STATIC);
        break;
    case ValorLigavel::Tipo::Real:
        rc = sqlite3_bind_double(stmt, indice, valor.real);
        break;
    case ValorLigavel::Tipo::Inteiro:
        rc = sqlite3_bind_int64(stmt, indice, valor.inteiro);
        break;
    case ValorLigavel::Tipo::Nulo:
        rc = sqlite3_bind_null(stmt, indice);
        break;
    }
    if (rc != SQLITE_OK)
        throw ErroSisrep(fmt::format("Falha ao preparar o valor {}: {}", indice, sqlite3_errstr(rc)));
}

GravadorTabela::GravadorTabela(Conexao& conexao, std::string tabelaLocal,
                               std::vector<MapeamentoCampo> mapeamento, OpcoesGravacao opcoes,
                               Progresso* progresso)
    : m_conexao(conexao), m_tabela(std::move(tabelaLocal)),
      m_conversao(conexao, m_tabela, std::move(mapeamento)), m_opcoes(std::move(opcoes)),
      m_progresso(progresso) {}

GravadorTabela::~GravadorTabela() = default;

void GravadorTabela::Inicio(const Tabela& colunas, std::size_t linhas) {
    // The conversion is set up first, so a received table that lacks a mapped column throws here,
    // before the DELETE below can empty the local table.
    m_conversao.Inicio(colunas, linhas);
    std::string nomes, parametros;
    for (const auto& campo : m_conversao.Mapeamento()) {
        nomes += (nomes.empty() ? "" : ", ") + Identificador(campo.local);
        parametros += (parametros.empty() ? "?" : ", ?");
    }
    if (m_opcoes.limpeza != LimpezaTabela::Nenhuma)
        m_conexao.Executa(fmt::format("DELETE FROM {};", m_tabela));
    // sqlite_sequence exists only once some table uses AUTOINCREMENT, so the counter is reset only
    // when that table is there to update.
    if (m_opcoes.limpeza == LimpezaTabela::ApagarZerandoSequencia &&
        m_conexao.ConsultaInteiro("SELECT COUNT(*) FROM sqlite_master WHERE name = 'sqlite_sequence'") > 0) {
        auto zera = m_conexao.Prepara("update sqlite_sequence set SEQ=0 where NAME=?;");
        zera.Texto(1, m_tabela).Executa();
    }
    // The declared count is kept as the gauge's total across every block.
    m_linhas = linhas;
    m_gravadas = 0;
    // Columns and placeholders follow the mapping order, the same order in which Converte fills
    // its values; they are bound from parameter 1.
    m_insercao = std::make_unique<Comando>(
        m_conexao.Prepara(fmt::format("INSERT INTO {} ({}) VALUES ({})", m_tabela, nomes, parametros)));
}

void GravadorTabela::Grava(const Tabela& bloco, std::size_t primeira) {
    Comando& insercao = *m_insercao;
    for (std::size_t linha = 0; linha < bloco.Linhas(); ++linha) {
        // A filtered-out row is neither converted nor counted in `m_gravadas`. It still advances
        // the gauge below, so the gauge reaches the declared total.
        if (!m_opcoes.filtro || m_opcoes.filtro(bloco, linha)) {
            const auto& valores = m_conversao.Converte(bloco, linha, primeira);
            for (std::size_t i = 0; i < valores.size(); ++i)
                LigaValor(insercao, static_cast<int>(i) + 1, valores[i]);
            // Runs with the values just bound; their texts are still valid because Converte has
            // not been called again.
            insercao.Executa();
            ++m_gravadas;
        }
        // Reports the position over the whole table: row 0 of a block starting at 200 reports 201
        // of `m_linhas`.
        if (m_progresso)
            m_progresso->Gauge(static_cast<long long>(primeira + linha + 1),
                               static_cast<long long>(m_linhas));
    }
}

std::size_t GravaTabelaRecebida(Conexao& conexao, const Tabela& recebida, std::string_view tabelaLocal,
                                const std::vector<MapeamentoCampo>& mapeamento, const OpcoesGravacao& opcoes,
                                Progresso* progresso) {
    GravadorTabela gravador(conexao, std::string(tabelaLocal), mapeamento, opcoes, progresso);
    gravador.Inicio(recebida, recebida.Linhas());
    // A table with no rows still goes through Inicio, so the requested clearing happens even then.
    if (recebida.Linhas() > 0)
        gravador.Grava(recebida, 0);
    return gravador.Gravadas();
}

} // namespace sisrep
