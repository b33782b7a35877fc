/*
 * Runs the synchronization steps that bring server tables into the local SQLite database.
 * ExecutaPasso wraps each step in a connection check and one local transaction, and records a
 * failure in the context instead of throwing. PassoTabela feeds the server's first result table
 * through RecebeTabela into a RecargaTabela. RecargaTabela either clears the table and writes
 * every row through GravadorTabela, or, when the schema allows, compares incoming rows by rowid
 * with the stored ones, writes only the differences, and switches to reloading the rest once a
 * block is mostly different. Calls go constructor, then Inicio (skipped for an empty result),
 * Grava per block and Fim, all inside the step's transaction; the mapa builders make the
 * MapeamentoCampo entries that fill each local column.
 */
#include "sync/PassosSincronizacao.h"

#include "common/Erro.h"
#include "common/FalhaDisco.h"
#include "common/Progresso.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "products/IndicesBuscaProdutos.h"
#include "server/ConectaServidor.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "sync/ConversoesSincronizacao.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

namespace sisrep {

void ContextoSincronizacao::Log(const std::string& linha) const {
    progresso.Log(linha);
}

// Always logs the line. The error's detail is added only for disk failures, whether raised as
// ErroDisco or as an ErroBanco whose Disco() is true; both are read through ErroSisrep to get it.
void RegistraFalha(Progresso& progresso, const std::string& linha, const std::exception& erro) {
    progresso.Log(linha);
    const auto* banco = dynamic_cast<const ErroBanco*>(&erro);
    if ((banco && banco->Disco()) || dynamic_cast<const ErroDisco*>(&erro))
        progresso.Log("Detalhe: " + static_cast<const ErroSisrep&>(erro).detalhe());
}

void ExecutaPasso(ContextoSincronizacao& contexto, const TextosPasso& textos,
                  const std::function<void(TSMClient&)>& corpo, bool conecta) {
    // A failed connection ends the step before any transaction opens, so nothing local changes and
    // the gauge is not reset on this path.
    if (conecta && !ConectaServidor(contexto.dados, contexto.sessao.ServidorPreferido, contexto.rest)) {
        contexto.Log("Falha na conexão ao servidor. Tente novamente");
        if (!contexto.rest.FalhaConexaoSegura().empty())
            contexto.Log("Conexão segura recusada: " + contexto.rest.FalhaConexaoSegura() + ".");
        contexto.MensagemErro = "Falha na conexão ao servidor. Tente novamente";
        contexto.FalhaAtualizacao = true;
        return;
    }
    try {
        // The body runs in one local transaction. Everything it writes, including the clearing a
        // literal RecargaTabela does in its constructor, is committed or rolled back together.
        IniciaTransacao(contexto.local);
        // The client works over contexto.rest, which ConectaServidor prepared when conecta is
        // true.
        TSMClient servidor(contexto.rest);
        corpo(servidor);
        ConfirmaTransacao(contexto.local);
        // An empty fim text means the step ends without a closing log line.
        if (!textos.fim.empty())
            contexto.Log(textos.fim);
    } catch (const std::exception& erro) {
        // Any std::exception from the body or the commit lands here. The step does not rethrow: it
        // keeps the message in MensagemErro and sets FalhaAtualizacao for the caller.
        RegistraFalha(contexto.progresso, textos.erro + erro.what(), erro);
        contexto.MensagemErro = textos.erro + erro.what();
        // A failing rollback is only logged, so its error does not replace the one already
        // recorded.
        try {
            CancelaTransacao(contexto.local);
        } catch (const std::exception& outro) {
            contexto.Log(outro.what());
        }
        contexto.FalhaAtualizacao = true;
    }
    // Reached on success and on a caught failure alike, clearing the progress bar.
    contexto.progresso.Gauge(0, 0);
}

// Nenhuma leaves the table untouched. ApagarZerandoSequencia also resets the table's AUTOINCREMENT
// counter in sqlite_sequence, so new inserts number from 1 again; a table with no counter row is
// left unchanged by that update.
void LimpaTabela(Conexao& local, const std::string& tabela, LimpezaTabela limpeza) {
    if (limpeza == LimpezaTabela::Nenhuma)
        return;
    local.Executa(fmt::format("DELETE FROM {};", tabela));
    if (limpeza == LimpezaTabela::ApagarZerandoSequencia)
        local.Executa(fmt::format("update sqlite_sequence set SEQ=0 where NAME='{}';", tabela));
}

// Returns the first table of a received list, and throws when the server sent no table at all.
const Tabela& TabelaZero(const TSMClient::Lista& lista) {
    const auto& recebida = ListaRecebida(lista);
    if (recebida.Quantidade() == 0)
        throw ErroSisrep("Nenhum retorno recebido do servidor");
    return recebida.TabelaNaPosicao(0);
}

// Builds an in-memory Tabela from any local query. Column types come from the declared types, and
// the rows are copied in query order.
Tabela TabelaDaConsulta(Conexao& local, const std::string& sql, std::string nome) {
    auto consulta = local.Prepara(sql);
    Tabela tabela(std::move(nome));
    const int colunas = consulta.Colunas();
    std::vector<TipoCampo> tipos;
    for (int i = 0; i < colunas; ++i) {
        // A column computed by an expression has no declared type, so it gets an empty name here
        // and is read as text.
        const char* declarado = sqlite3_column_decltype(consulta.Handle(), i);
        const std::string tipo = Maiusculas(declarado ? declarado : "");
        TipoCampo campo = TipoCampo::Texto;
        // INT is tested first, as SQLite does. For example, BIGINT gives Inteiro, DOUBLE PRECISION
        // gives Real, and VARCHAR(10) or DATE gives Texto.
        if (tipo.find("INT") != std::string::npos)
            campo = TipoCampo::Inteiro;
        else if (tipo.find("REAL") != std::string::npos || tipo.find("FLOA") != std::string::npos ||
                 tipo.find("DOUB") != std::string::npos)
            campo = TipoCampo::Real;
        tipos.push_back(campo);
        tabela.AdicionaCampo(consulta.NomeColuna(i), campo);
    }
    // One row buffer serves every row; each column is overwritten before AdicionaLinha receives
    // it.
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
    // Below kLinhasParaSuspenderIndices rows nothing is dropped, and Recria then has nothing to
    // restore.
    if (linhas < kLinhasParaSuspenderIndices)
        return;
    {
        // sql IS NOT NULL keeps only indexes made by CREATE INDEX. SQLite builds the indexes for
        // UNIQUE and PRIMARY KEY constraints itself, gives them no sql, and does not let them be
        // dropped.
        auto consulta = local.Prepara(
            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = ? AND sql IS NOT NULL");
        consulta.Texto(1, tabela);
        while (consulta.Proxima())
            m_indices.emplace_back(consulta.TextoColuna(0), consulta.TextoColuna(1));
    }
    // The query's scope has ended, so its statement is finished before the DROP INDEX statements
    // run. Each saved CREATE statement is kept for Recria.
    for (const auto& [nome, sql] : m_indices)
        local.Executa(fmt::format("DROP INDEX \"{}\"", nome));
}

// Re-runs each saved CREATE INDEX, then forgets them, so a second call does nothing.
void IndicesSuspensos::Recria() {
    for (const auto& [nome, sql] : m_indices)
        m_local.Executa(sql);
    m_indices.clear();
}

// Only the list's first table, at position 0, reaches the callbacks; any later table is ignored.
void RecepcaoTabelaZero::InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) {
    if (posicao == 0 && inicio)
        inicio(colunas, linhas);
}

void RecepcaoTabelaZero::Bloco(std::size_t posicao, Tabela&& linhas, std::size_t primeira) {
    if (posicao == 0 && bloco)
        bloco(std::move(linhas), primeira);
}

// Records that table 0 reached its end, which Confere requires.
void RecepcaoTabelaZero::FimTabela(std::size_t posicao) {
    if (posicao != 0)
        return;
    m_tabela = true;
    if (fim)
        fim();
}

// Checked after the transfer. An unset list, or a table 0 that never finished, becomes an error
// even if the callbacks already ran.
void RecepcaoTabelaZero::Confere() const {
    if (!m_lista)
        throw ErroSisrep("Cannot read. List is nil");
    if (!m_tabela)
        throw ErroSisrep("Nenhum retorno recebido do servidor");
}

namespace {

// How SQLite turns a value written into a column, from the column's declared type.
enum class Afinidade { Texto, Numerica, Inteira, Real, Nenhuma };

// Applies SQLite's affinity rules in their order. For example, VARCHAR gives Texto, DOUBLE gives
// Real, DECIMAL gives Numerica, an empty type gives Nenhuma, and FLOATING POINT gives Inteira
// because it contains INT.
Afinidade AfinidadeDeclarada(const std::string& tipo) {
    const std::string t = Maiusculas(tipo);
    if (t.find("INT") != std::string::npos)
        return Afinidade::Inteira;
    if (t.find("CHAR") != std::string::npos || t.find("CLOB") != std::string::npos ||
        t.find("TEXT") != std::string::npos)
        return Afinidade::Texto;
    if (t.empty() || t.find("BLOB") != std::string::npos)
        return Afinidade::Nenhuma;
    if (t.find("REAL") != std::string::npos || t.find("FLOA") != std::string::npos ||
        t.find("DOUB") != std::string::npos)
        return Afinidade::Real;
    return Afinidade::Numerica;
}

// A column default the comparison can reproduce: NULL, TRUE, FALSE, a quoted text or a number (not
// CURRENT_TIMESTAMP and the like, nor an expression).
bool PadraoConstante(const std::string& padrao) {
    // The shape is checked on an uppercased, trimmed copy; the value itself is later taken by
    // SQLite from the original text.
    const std::string p = Maiusculas(Apara(padrao));
    if (p == "NULL" || p == "TRUE" || p == "FALSE")
        return true;
    // Inside the quotes, a quote must be doubled. 'it''s' passes, while 'a'b' fails at its lone
    // middle quote.
    if (p.size() >= 2 && p.front() == '\'' && p.back() == '\'') {
        const std::string_view dentro = std::string_view(p).substr(1, p.size() - 2);
        for (std::size_t i = 0; i < dentro.size(); ++i)
            if (dentro[i] == '\'' && (i + 1 == dentro.size() || dentro[++i] != '\''))
                return false;
        return true;
    }
    // An optional sign, then digits, dots, and an E after some digit, itself optionally signed.
    // -1.5E+3 passes, 0X10 fails at X.
    std::size_t i = (!p.empty() && (p[0] == '-' || p[0] == '+')) ? 1 : 0;
    bool digito = false;
    for (; i < p.size(); ++i) {
        const char c = p[i];
        if (std::isdigit(static_cast<unsigned char>(c)))
            digito = true;
        else if (c != '.' && !(c == 'E' && digito) && !((c == '-' || c == '+') && p[i - 1] == 'E'))
            return false;
    }
    // With no digit at all, as in - or ., the text is not a number.
    return digito;
}

// One column of the local table as the comparison sees it.
struct ColunaLocal {
    std::string nome;
    Afinidade afinidade = Afinidade::Nenhuma;
    int mapeada = -1;         // its place in the mapping, -1 when the rows leave it to its default
    std::string padraoSql;    // the default as the schema writes it ("NULL" when none)
    ValorLigavel padrao;      // the value of that default
    std::string guardaPadrao; // the text of `padrao`
};

// The columns of `tabela` when a reload by comparison can leave exactly what the literal statements
// would; nothing otherwise.
std::optional<std::vector<ColunaLocal>> EsquemaComparavel(Conexao& local, const std::string& tabela,
                                                          LimpezaTabela limpeza,
                                                          const std::vector<MapeamentoCampo>& mapeamento,
                                                          bool& autoincremento) {
    // Comparison deletes every row the server no longer sends, so it can only stand in for a
    // reload that clears the table.
    if (limpeza == LimpezaTabela::Nenhuma)
        return std::nullopt;
    std::string sql;
    {
        auto consulta =
            local.Prepara("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE");
        consulta.Texto(1, tabela);
        if (!consulta.Proxima())
            return std::nullopt;
        sql = Maiusculas(consulta.TextoColuna(0));
    }
    // A WITHOUT ROWID table has no rowid to address rows by, and virtual tables are left to the
    // literal path too.
    if (sql.find("WITHOUT ROWID") != std::string::npos || sql.starts_with("CREATE VIRTUAL"))
        return std::nullopt;
    // A counter that is not reset gives every reload new keys: only the literal inserts know them.
    autoincremento = sql.find("AUTOINCREMENT") != std::string::npos;
    if (autoincremento && limpeza != LimpezaTabela::ApagarZerandoSequencia)
        return std::nullopt;
    {
        // Triggers in main or temp would fire differently on an in-place UPDATE than on the
        // literal DELETE and INSERT. Only triggers whose names start with BUSCA_ are accepted.
        auto gatilhos = local.Prepara(
            "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE UNION "
            "ALL "
            "SELECT name FROM sqlite_temp_master WHERE type = 'trigger' AND tbl_name = ?1 COLLATE NOCASE");
        gatilhos.Texto(1, tabela);
        while (gatilhos.Proxima())
            if (!gatilhos.TextoColuna(0).starts_with("BUSCA_"))
                return std::nullopt;
    }
    std::vector<ColunaLocal> colunas;
    std::string chave; // the INTEGER PRIMARY KEY, which is the rowid
    int chaves = 0;
    {
        auto info = local.Prepara(fmt::format("PRAGMA table_xinfo(\"{}\")", tabela));
        while (info.Proxima()) {
            // Column 6 of table_xinfo is the hidden flag. A nonzero value marks a generated or
            // hidden column, which the comparison does not handle.
            if (info.InteiroColuna(6) != 0)
                return std::nullopt;
            ColunaLocal coluna;
            coluna.nome = info.TextoColuna(1);
            const std::string tipo = info.TextoColuna(2);
            coluna.afinidade = AfinidadeDeclarada(tipo);
            // Column 4 is the default as written in the schema; a missing default is taken as
            // NULL.
            coluna.padraoSql = info.Nula(4) ? std::string("NULL") : info.TextoColuna(4);
            // pk above 0 marks a key column. Only a single key column declared exactly INTEGER is
            // an alias of the rowid.
            if (info.InteiroColuna(5) > 0) {
                ++chaves;
                if (Maiusculas(tipo) == "INTEGER")
                    chave = coluna.nome;
            }
            colunas.push_back(std::move(coluna));
        }
    }
    // A composite key, or a single key of another type such as INT or TEXT, is not the rowid, so
    // rows cannot be addressed by position.
    if (chaves > 1 || (chaves == 1 && chave.empty()))
        return std::nullopt;
    {
        auto indices = local.Prepara(fmt::format("PRAGMA index_list(\"{}\")", tabela));
        while (indices.Proxima()) {
            // Non-unique indexes are skipped. A unique one could reject an in-place update that
            // gives a row a value another row still holds until it is rewritten, which
            // delete-then-insert never meets.
            if (indices.InteiroColuna(2) == 0)
                continue;
            // A key with an index of its own is no rowid ("INTEGER PRIMARY KEY DESC", a text key).
            if (indices.TextoColuna(3) == "pk")
                return std::nullopt;
            // The only unique index allowed covers the rowid key alone, which cannot collide
            // because rowids are already unique.
            auto info = local.Prepara(fmt::format("PRAGMA index_info(\"{}\")", indices.TextoColuna(1)));
            int quantas = 0;
            bool naChave = true;
            while (info.Proxima()) {
                ++quantas;
                naChave = naChave && !chave.empty() && Maiusculas(info.TextoColuna(2)) == Maiusculas(chave);
            }
            if (quantas != 1 || !naChave)
                return std::nullopt;
        }
    }
    std::vector<ColunaLocal> comparadas;
    for (auto& coluna : colunas) {
        // The rowid key is filled from the row's position. A mapping that writes it disqualifies
        // the table, and the key is left out of the compared columns.
        if (!chave.empty() && coluna.nome == chave) {
            for (const auto& campo : mapeamento)
                if (Maiusculas(campo.local) == Maiusculas(chave))
                    return std::nullopt;
            continue;
        }
        // Names are matched without case. Two mappings into the same column disqualify the table.
        for (std::size_t i = 0; i < mapeamento.size(); ++i)
            if (Maiusculas(mapeamento[i].local) == Maiusculas(coluna.nome)) {
                if (coluna.mapeada >= 0)
                    return std::nullopt;
                coluna.mapeada = static_cast<int>(i);
            }
        if (coluna.mapeada < 0) {
            if (!PadraoConstante(coluna.padraoSql))
                return std::nullopt;
            // The default is compared as a written value: the column's affinity applies to it alike.
            auto valor = local.Prepara("SELECT " + coluna.padraoSql);
            valor.Proxima();
            // A NULL default leaves padrao as constructed. A text default keeps its bytes in
            // guardaPadrao.
            switch (sqlite3_column_type(valor.Handle(), 0)) {
            case SQLITE_INTEGER:
                coluna.padrao.tipo = ValorLigavel::Tipo::Inteiro;
                coluna.padrao.inteiro = valor.InteiroColuna(0);
                break;
            case SQLITE_FLOAT:
                coluna.padrao.tipo = ValorLigavel::Tipo::Real;
                coluna.padrao.real = valor.RealColuna(0);
                break;
            case SQLITE_NULL:
                break;
            default:
                coluna.padrao.tipo = ValorLigavel::Tipo::Texto;
                coluna.guardaPadrao = valor.TextoColuna(0);
                break;
            }
        }
        comparadas.push_back(std::move(coluna));
    }
    // Done only after comparadas is complete, because the push_backs above may move the columns,
    // and with them each guardaPadrao.
    for (auto& coluna : comparadas)
        coluna.padrao.texto = coluna.guardaPadrao;
    // Every mapping must land in a compared column. One naming a column the table lacks sends the
    // table to the literal path.
    for (std::size_t i = 0; i < mapeamento.size(); ++i)
        if (std::none_of(comparadas.begin(), comparadas.end(),
                         [&](const ColunaLocal& c) { return c.mapeada == static_cast<int>(i); }))
            return std::nullopt;
    return comparadas;
}

// Wraps a name in double quotes for use as an SQL identifier in the statements built below.
std::string Identificador(const std::string& nome) {
    return "\"" + nome + "\"";
}

} // namespace

struct RecargaTabela::Estado {
    ContextoSincronizacao& c;
    std::string tabela;
    LimpezaTabela limpeza;
    std::vector<MapeamentoCampo> mapeamento;
    std::vector<ColunaLocal> colunas; // compared, in table order (the rowid key left out)
    // Set by the constructor when EsquemaComparavel accepts the table, and fixed for the whole
    // transfer.
    bool comparar = false;
    bool autoincremento = false;
    // Set by Recarrega. From then on every block is inserted without comparison.
    bool recarregando = false;
    // The declared row count. It is the gauge total and the highest rowid the table keeps.
    std::size_t linhas = 0;
    // Rows inserted, updated or deleted, as reported by Escritas().
    std::size_t escritas = 0;
    // gravador is used only on the literal path, and conversao only when comparing.
    std::optional<GravadorTabela> gravador;
    std::optional<ConversaoLinhas> conversao;
    // Held while rows are bulk deleted or reloaded, and concluded in Fim.
    std::optional<RecargaIndicesBusca> busca;
    std::optional<IndicesSuspensos> indices;
    // The first three are built in Prepara. textoDoReal and numeroDoTexto are built the first time
    // Igual needs them.
    std::optional<Comando> leitura, atualizacao, insercao, textoDoReal, numeroDoTexto;
    std::vector<std::pair<std::size_t, bool>> diferentes; // (row in the block, its rowid is taken)

    Estado(ContextoSincronizacao& contexto, std::string t, LimpezaTabela l, std::vector<MapeamentoCampo> m)
        : c(contexto), tabela(std::move(t)), limpeza(l), mapeamento(std::move(m)) {}

    // Shows progress as rows done out of the declared count.
    void Gauge(std::size_t posicao) const {
        c.progresso.Gauge(static_cast<long long>(posicao), static_cast<long long>(linhas));
    }

    // Whether `valor` written into a column of `afinidade` would store what column `coluna` of the
    // read row holds. When it cannot tell, it answers no: the row is then written again, which is
    // never wrong.
    bool Igual(const ValorLigavel& valor, Afinidade afinidade, int coluna) {
        // The statement's current row is the one read in Compara; column 0 holds the rowid, so
        // callers pass a column offset by one.
        sqlite3_stmt* linha = leitura->Handle();
        const int tipo = sqlite3_column_type(linha, coluna);
        const auto texto = [&] {
            return std::string_view(reinterpret_cast<const char*>(sqlite3_column_text(linha, coluna)),
                                    static_cast<std::size_t>(sqlite3_column_bytes(linha, coluna)));
        };
        switch (valor.tipo) {
        case ValorLigavel::Tipo::Nulo:
            // A NULL written stays NULL under any affinity.
            return tipo == SQLITE_NULL;
        case ValorLigavel::Tipo::Texto:
            // A text a column keeps as text is stored as it is; a stored text is one its affinity kept.
            if (tipo == SQLITE_TEXT)
                return texto() == valor.texto;
            // A stored blob, or a number in a text or untyped column, cannot come from writing
            // this text.
            if ((tipo != SQLITE_INTEGER && tipo != SQLITE_FLOAT) ||
                (afinidade == Afinidade::Texto || afinidade == Afinidade::Nenhuma))
                return false;
            // A numeric column turns a text that reads as a number into that number: SQLite compares
            // them the same way (the number's numeric affinity applied to the text).
            if (!numeroDoTexto)
                numeroDoTexto.emplace(c.local.Prepara("SELECT CAST(?2 AS NUMERIC) = ?1"));
            {
                // The expected text is bound as ?1 and the stored number as ?2. For example, text
                // 10 against a stored integer 10 compares equal.
                sqlite3_bind_text(numeroDoTexto->Handle(), 1, valor.texto.data(),
                                  static_cast<int>(valor.texto.size()), SQLITE_STATIC);
                sqlite3_bind_value(numeroDoTexto->Handle(), 2, sqlite3_column_value(linha, coluna));
                const bool igual = numeroDoTexto->Proxima() && numeroDoTexto->InteiroColuna(0) == 1;
                numeroDoTexto->Reinicia();
                return igual;
            }
        // An integer is stored as a real in a REAL column and as its decimal text in a TEXT
        // column. For example, 5 becomes the text 5.
        case ValorLigavel::Tipo::Inteiro:
            switch (afinidade) {
            case Afinidade::Real:
                return tipo == SQLITE_FLOAT &&
                       sqlite3_column_double(linha, coluna) == static_cast<double>(valor.inteiro);
            case Afinidade::Texto:
                return tipo == SQLITE_TEXT && texto() == std::to_string(valor.inteiro);
            default:
                return tipo == SQLITE_INTEGER && sqlite3_column_int64(linha, coluna) == valor.inteiro;
            }
        case ValorLigavel::Tipo::Real:
            switch (afinidade) {
            case Afinidade::Inteira:
            case Afinidade::Numerica:
                // A whole real written into an integer or numeric column is stored as an integer,
                // so 3.0 is found as 3. Beyond 9.0e18 the answer is no.
                if (tipo == SQLITE_INTEGER)
                    return static_cast<double>(sqlite3_column_int64(linha, coluna)) == valor.real &&
                           std::abs(valor.real) < 9.0e18;
                return tipo == SQLITE_FLOAT && sqlite3_column_double(linha, coluna) == valor.real;
            case Afinidade::Texto: {
                if (tipo != SQLITE_TEXT)
                    return false;
                // The text SQLite makes of a number, asked of SQLite itself.
                if (!textoDoReal)
                    textoDoReal.emplace(c.local.Prepara("SELECT CAST(?1 AS TEXT)"));
                sqlite3_bind_double(textoDoReal->Handle(), 1, valor.real);
                const bool igual = textoDoReal->Proxima() && texto() == textoDoReal->TextoColuna(0);
                textoDoReal->Reinicia();
                return igual;
            }
            default:
                // Real and untyped columns store the real as written.
                return tipo == SQLITE_FLOAT && sqlite3_column_double(linha, coluna) == valor.real;
            }
        }
        return false;
    }

    // Builds the expected value of each compared column, from its mapping slot or from its
    // default, and stops at the first mismatch.
    bool LinhaIgual(const std::vector<ValorLigavel>& valores) {
        for (std::size_t i = 0; i < colunas.size(); ++i) {
            const auto& coluna = colunas[i];
            const ValorLigavel& esperado =
                coluna.mapeada >= 0 ? valores[static_cast<std::size_t>(coluna.mapeada)] : coluna.padrao;
            if (!Igual(esperado, coluna.afinidade, static_cast<int>(i) + 1))
                return false;
        }
        return true;
    }

    // Builds the read, update and insert statements once the mapping is known. Values are numbered
    // ?1..?n by mapping slot, and the rowid is always ?n+1.
    void Prepara() {
        std::string lidas, atribuicoes, nomes, marcas;
        for (const auto& coluna : colunas) {
            lidas += ", " + Identificador(coluna.nome);
            if (!atribuicoes.empty())
                atribuicoes += ", ";
            if (coluna.mapeada >= 0)
                atribuicoes += fmt::format("{} = ?{}", Identificador(coluna.nome), coluna.mapeada + 1);
            else
                atribuicoes += Identificador(coluna.nome) + " = " + coluna.padraoSql;
        }
        for (std::size_t i = 0; i < mapeamento.size(); ++i) {
            nomes += ", " + Identificador(mapeamento[i].local);
            marcas += fmt::format(", ?{}", i + 1);
        }
        // With two mappings, the rowid is ?3, and the insert is INSERT INTO t (rowid, a, b) VALUES
        // (?3, ?1, ?2).
        const std::size_t posicaoRowid = mapeamento.size() + 1;
        leitura.emplace(
            c.local.Prepara(fmt::format("SELECT rowid{} FROM {} WHERE rowid BETWEEN ?1 AND ?2 ORDER BY rowid",
                                        lidas, Identificador(tabela))));
        atualizacao.emplace(c.local.Prepara(fmt::format("UPDATE {} SET {} WHERE rowid = ?{}",
                                                        Identificador(tabela), atribuicoes, posicaoRowid)));
        insercao.emplace(c.local.Prepara(fmt::format("INSERT INTO {} (rowid{}) VALUES (?{}{})",
                                                     Identificador(tabela), nomes, posicaoRowid, marcas)));
    }

    // Writes row `linha` of the block at rowid `primeira + linha + 1`, updating the row there or
    // inserting a new one.
    void Escreve(const Tabela& bloco, std::size_t linha, std::size_t primeira, bool atualiza) {
        // An update also resets unmapped columns to their defaults, so an updated row ends the
        // same as an inserted one.
        Comando& comando = atualiza ? *atualizacao : *insercao;
        const auto& valores = conversao->Converte(bloco, linha, primeira);
        for (std::size_t i = 0; i < valores.size(); ++i)
            LigaValor(comando, static_cast<int>(i) + 1, valores[i]);
        // Rows are numbered from 1 in arrival order. For example, row 4 of a block starting at
        // primeira 200 gets rowid 205.
        comando.Inteiro(static_cast<int>(valores.size()) + 1,
                        static_cast<std::int64_t>(primeira + linha + 1));
        comando.Executa();
        ++escritas;
    }

    // From rowid `primeira + 1` on the table is loaded again: the rows there are deleted, the
    // indexes of a large remainder and the search triggers taken off until the end.
    void Recarrega(std::size_t primeira) {
        // Search index maintenance and large indexes are suspended before the bulk delete, and
        // restored in Fim.
        recarregando = true;
        busca.emplace(c.local, tabela);
        // linhas - primeira rows are still to come; that is the count IndicesSuspensos compares
        // with its threshold.
        indices.emplace(c.local, tabela, linhas - primeira);
        if (primeira == 0)
            c.local.Executa(fmt::format("DELETE FROM {}", Identificador(tabela)));
        else
            c.local.Executa(fmt::format("DELETE FROM {} WHERE rowid > {}", Identificador(tabela), primeira));
        // The deleted rows count as writes.
        escritas += static_cast<std::size_t>(sqlite3_changes(c.local.Handle()));
    }

    // Walks the stored rows of the block's rowid range alongside the block. Each differing row is
    // kept as an update, or as an insert when its rowid is free.
    void Compara(const Tabela& bloco, std::size_t primeira) {
        const std::size_t n = bloco.Linhas();
        diferentes.clear();
        Comando& lidas = *leitura;
        lidas.Inteiro(1, static_cast<std::int64_t>(primeira + 1))
            .Inteiro(2, static_cast<std::int64_t>(primeira + n));
        // Stored rows come in rowid order, so one pass pairs each with the block row of the same
        // rowid.
        bool temLinha = lidas.Proxima();
        for (std::size_t l = 0; l < n; ++l) {
            const auto rowid = static_cast<std::int64_t>(primeira + l + 1);
            const auto& valores = conversao->Converte(bloco, l, primeira);
            if (temLinha && lidas.InteiroColuna(0) == rowid) {
                if (!LinhaIgual(valores))
                    diferentes.emplace_back(l, true);
                temLinha = lidas.Proxima();
            } else {
                diferentes.emplace_back(l, false);
            }
        }
        // The read is finished before any write touches the table.
        lidas.Reinicia();
        // Most rows moved: one reload of the rest costs less than updating each in place.
        if (diferentes.size() * 2 > n) {
            Recarrega(primeira);
            for (std::size_t l = 0; l < n; ++l) {
                Escreve(bloco, l, primeira, false);
                Gauge(primeira + l + 1);
            }
            return;
        }
        // Only the differing rows are written. The gauge then jumps to the block's end.
        for (const auto& [l, ocupada] : diferentes)
            Escreve(bloco, l, primeira, ocupada);
        Gauge(primeira + n);
    }
};

// Unless contexto.recargasLiteral forces the literal path, the table is compared when
// EsquemaComparavel accepts it. Nothing is cleared then.
RecargaTabela::RecargaTabela(ContextoSincronizacao& contexto, std::string tabela, LimpezaTabela limpeza,
                             std::vector<MapeamentoCampo> mapeamento)
    : m(std::make_unique<Estado>(contexto, std::move(tabela), limpeza, std::move(mapeamento))) {
    if (!contexto.recargasLiteral)
        if (auto colunas =
                EsquemaComparavel(contexto.local, m->tabela, limpeza, m->mapeamento, m->autoincremento)) {
            m->colunas = std::move(*colunas);
            m->comparar = true;
            m->conversao.emplace(contexto.local, m->tabela, m->mapeamento);
            return;
        }
    // On the literal path, the table is cleared at once, inside the step's transaction, so a
    // failed transfer rolls the clearing back.
    m->busca.emplace(contexto.local, m->tabela);
    LimpaTabela(contexto.local, m->tabela, limpeza);
    // The gravador is told not to clear again, since LimpaTabela just did.
    m->gravador.emplace(contexto.local, m->tabela, m->mapeamento, OpcoesGravacao{LimpezaTabela::Nenhuma, {}},
                        &contexto.progresso);
}

RecargaTabela::~RecargaTabela() = default;

bool RecargaTabela::Compara() const {
    return m->comparar;
}

std::size_t RecargaTabela::Escritas() const {
    return m->escritas;
}

// Not called for an empty result. On the literal path, indexes are suspended by the declared
// count; when comparing, the conversion and statements are set up.
void RecargaTabela::Inicio(const Tabela& colunas, std::size_t linhas) {
    m->linhas = linhas;
    if (!m->comparar) {
        m->indices.emplace(m->c.local, m->tabela, linhas);
        m->gravador->Inicio(colunas, linhas);
        return;
    }
    m->conversao->Inicio(colunas, linhas);
    m->Prepara();
}

// A block is written by the gravador, compared, or, after a switch to reloading, inserted row by
// row.
void RecargaTabela::Grava(const Tabela& bloco, std::size_t primeira) {
    if (!m->comparar)
        m->gravador->Grava(bloco, primeira);
    else if (!m->recarregando)
        m->Compara(bloco, primeira);
    else
        for (std::size_t l = 0; l < bloco.Linhas(); ++l) {
            m->Escreve(bloco, l, primeira, false);
            m->Gauge(primeira + l + 1);
        }
}

// Closes the transfer. It trims leftovers and sets the counter when comparing, then restores
// indexes and search maintenance on either path.
void RecargaTabela::Fim() {
    Conexao& local = m->c.local;
    if (m->comparar && m->linhas == 0) {
        // Nothing came: the table ends empty, its counter at 0 when the step resets it.
        if (local.ConsultaInteiro(
                fmt::format("SELECT EXISTS (SELECT 1 FROM {})", Identificador(m->tabela)))) {
            m->busca.emplace(local, m->tabela);
            local.Executa(fmt::format("DELETE FROM {}", Identificador(m->tabela)));
            m->escritas += static_cast<std::size_t>(sqlite3_changes(local.Handle()));
        }
        // The counter is reset only when it is not already 0, matching what LimpaTabela would have
        // left.
        if (m->limpeza == LimpezaTabela::ApagarZerandoSequencia && m->autoincremento) {
            auto zera = local.Prepara("UPDATE sqlite_sequence SET seq = 0 WHERE name = ? AND seq IS NOT 0");
            zera.Texto(1, m->tabela).Executa();
        }
    } else if (m->comparar) {
        const std::string tabela = Identificador(m->tabela);
        // Rows past the last one received (and any under a rowid below 1) go.
        const auto sobra = local.ConsultaInteiro(fmt::format(
            "SELECT MAX(0, (SELECT IFNULL(MAX(rowid), 0) FROM {0}) - {1}) + (SELECT COUNT(*) FROM (SELECT 1 "
            "FROM {0} WHERE rowid < 1))",
            tabela, m->linhas));
        // sobra is the rowid span past linhas plus a count of rows below rowid 1. For example,
        // with linhas 100, a largest rowid of 130 and one row at rowid 0, it is 31.
        if (sobra > 0) {
            // After a reload, the indexes are already suspended and are not suspended a second
            // time.
            if (!m->indices)
                m->indices.emplace(local, m->tabela, static_cast<std::size_t>(sobra));
            local.Executa(fmt::format("DELETE FROM {} WHERE rowid < 1 OR rowid > {}", tabela, m->linhas));
            m->escritas += static_cast<std::size_t>(sqlite3_changes(local.Handle()));
        }
        if (m->autoincremento) {
            // The counter the inserts numbered from 1 would have left.
            auto sequencia =
                local.Prepara("UPDATE sqlite_sequence SET seq = ?1 WHERE name = ?2 AND seq IS NOT ?1");
            // The counter is set to linhas, the value that inserts numbered 1..linhas after a
            // reset would leave. It is written only when different.
            sequencia.Inteiro(1, static_cast<std::int64_t>(m->linhas)).Texto(2, m->tabela).Executa();
            if (local.ConsultaInteiro(
                    fmt::format("SELECT COUNT(*) FROM sqlite_sequence WHERE name = '{}'", m->tabela)) == 0) {
                // A table that never had a counter row gets one here.
                auto cria = local.Prepara("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)");
                cria.Texto(1, m->tabela).Inteiro(2, static_cast<std::int64_t>(m->linhas)).Executa();
            }
        }
    }
    // Runs on both paths, so indexes dropped in Inicio, Recarrega or the trimming above are
    // rebuilt before the commit.
    if (m->indices)
        m->indices->Recria();
    if (m->busca)
        m->busca->Conclui();
}

// Connects the list reception to a RecargaTabela and returns the row count the server declared.
std::size_t RecebeTabela(ContextoSincronizacao& contexto, const TextosPasso& textos, TSMClient& servidor,
                         const std::function<void(TSMClient&, ReceptorLista&)>& chamada,
                         RecargaTabela& recarga) {
    std::size_t declaradas = 0;
    RecepcaoTabelaZero recepcao;
    recepcao.inicio = [&](const Tabela& colunas, std::size_t linhas) {
        declaradas = linhas;
        // An empty result logs textos.nenhum and skips Inicio, yet Fim still runs, which then
        // empties a compared table.
        if (linhas == 0) {
            contexto.Log(textos.nenhum);
            return;
        }
        contexto.Log(fmt::format("{}{}", linhas, textos.contagem));
        recarga.Inicio(colunas, linhas);
    };
    recepcao.bloco = [&](Tabela&& bloco, std::size_t primeira) { recarga.Grava(bloco, primeira); };
    // Fim runs when table 0 ends, before Confere checks that it did.
    recepcao.fim = [&] { recarga.Fim(); };
    chamada(servidor, recepcao);
    // Throws when nothing arrived, which aborts the step's transaction.
    recepcao.Confere();
    return declaradas;
}

// A complete table step. The RecargaTabela is built inside ExecutaPasso's transaction, and the
// received count is discarded.
void PassoTabela(ContextoSincronizacao& contexto, const TextosPasso& textos,
                 const std::function<void(TSMClient&, ReceptorLista&)>& chamada,
                 const std::string& tabelaLocal, LimpezaTabela limpeza,
                 const std::vector<MapeamentoCampo>& mapeamento) {
    ExecutaPasso(contexto, textos, [&](TSMClient& servidor) {
        RecargaTabela recarga(contexto, tabelaLocal, limpeza, mapeamento);
        contexto.Log(textos.inicio);
        RecebeTabela(contexto, textos, servidor, chamada, recarga);
    });
}

// The column position is looked up once per table object and cached by its address; a missing
// column gives no index.
std::optional<std::size_t> Coluna::Indice(const Tabela& tabela) const {
    if (m_tabela != &tabela) {
        m_tabela = &tabela;
        m_indice = ColunaRecebida(tabela, m_nome);
    }
    return m_indice;
}

bool Coluna::Nulo(const Tabela& tabela, std::size_t linha) const {
    const auto indice = Indice(tabela);
    // A column the table lacks reads as null.
    return !indice || tabela.Nulo(linha, *indice);
}

std::string Coluna::Texto(const Tabela& tabela, std::size_t linha) const {
    return Nulo(tabela, linha) ? std::string() : tabela.Texto(linha, *m_indice);
}

// Text columns are viewed in place. Other types are converted into guarda, which must outlive the
// returned view.
std::string_view Coluna::Vista(const Tabela& tabela, std::size_t linha, std::string& guarda) const {
    if (Nulo(tabela, linha))
        return {};
    if (TipoGuardadoComoTexto(tabela.Campo(*m_indice).tipo))
        return tabela.TextoVista(linha, *m_indice);
    guarda = tabela.Texto(linha, *m_indice);
    return guarda;
}

// A null or missing value reads as 0.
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

// The mapping has no converter.
MapeamentoCampo Copia(std::string local, std::string servidor) {
    return {std::move(local), std::move(servidor), nullptr};
}

// A null stays null. Otherwise the text is cut to its first primeiros characters when primeiros is
// above 0, then trimmed if apara; those settings are also kept in the mapping.
MapeamentoCampo Texto(std::string local, std::string servidor, std::size_t primeiros, bool apara) {
    Coluna coluna(servidor);
    return {std::move(local),
            std::move(servidor),
            [coluna, primeiros, apara](const Tabela& t, std::size_t linha) -> ValorCampo {
                if (coluna.Nulo(t, linha))
                    return {};
                std::string texto = coluna.Texto(t, linha);
                // With primeiros 0 the text is kept whole.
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

// A null or missing column gives DataBrasil an empty view.
MapeamentoCampo DataBr(std::string local, std::string servidor) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna](const Tabela& t, std::size_t linha) -> ValorCampo {
                std::string guarda;
                return DataBrasil(coluna.Vista(t, linha, guarda));
            }};
}

MapeamentoCampo DataOrdem(std::string local, std::string servidor) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna](const Tabela& t, std::size_t linha) -> ValorCampo {
                std::string guarda;
                return DataBusca(coluna.Vista(t, linha, guarda));
            }};
}

// A null or missing value reaches NumeroComZeros as 0.0.
MapeamentoCampo Zeros(std::string local, std::string servidor, int digitos) {
    Coluna coluna(servidor);
    return {std::move(local), std::move(servidor),
            [coluna, digitos](const Tabela& t, std::size_t linha) -> ValorCampo {
                return NumeroComZeros(coluna.Real(t, linha), digitos);
            }};
}

// The same value for every row, with no server column.
MapeamentoCampo Fixo(std::string local, ValorCampo valor) {
    return {std::move(local), {}, [valor](const Tabela&, std::size_t) { return valor; }};
}

MapeamentoCampo Calculado(std::string local, std::function<ValorCampo(const Tabela&, std::size_t)> calcula) {
    return {std::move(local), {}, std::move(calcula)};
}

// No server column and no converter, with the flag after the converter set to true, unlike the
// typed builders.
MapeamentoCampo Posicao(std::string local) {
    return {std::move(local), {}, nullptr, true};
}

} // namespace mapa

} // namespace sisrep
