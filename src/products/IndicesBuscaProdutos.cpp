/*
 * Keeps trigram full-text indexes over the product search texts in SQLite, so that LIKE patterns
 * can be narrowed to candidate keys. Each source in Origens gets a side table that numbers its
 * rows, a queue of keys written since the last update, one contentless FTS5 table per searched
 * text, and three triggers. A write only queues its key, and IndexaPendentes later moves the
 * queued rows into the index, refilling the source when stale texts pile up. Create, rebuild and
 * remove run inside a savepoint. RecargaIndicesBusca suspends one table's triggers around a bulk
 * reload and queues the changed keys when it concludes, while SubconsultaCandidatos turns patterns
 * into a trigram MATCH over these tables.
 */
#include "products/IndicesBuscaProdutos.h"

#include "common/FiltrosSql.h"
#include "common/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>

namespace sisrep {

namespace {

// Characters the catalogue ignores in codes; the same list as its conditions.
constexpr std::string_view kIgnoradosCodigo = ".,/- ";
// Descriptions keep their spaces but lose parentheses. The Montadora text is indexed without any
// characters stripped.
constexpr std::string_view kIgnoradosDescricao = ".,/-)(";

// One searched text: the IndiceBusca that selects it, its FTS5 table, and how its text is built
// from a row.
struct TextoIndexado {
    IndiceBusca indice;
    const char* tabelaFts;
    // The SQL expression of the searched text over the row, columns prefixed with `p` ("NEW." in triggers).
    std::function<std::string(const std::string& p)> expressao;
};

// One source table: its rows are numbered in a side table (`linha`) whose ids are the FTS rowids,
// because the keyless tables may renumber their own rowids on VACUUM. Rows written since the last
// update of the index wait, by key, in `pendente`.
struct Origem {
    const char* tabela;
    const char* chave;
    const char* linha;
    const char* pendente;
    const char* colunasAlteracao; // UPDATE OF list; empty = any update
    const char* indiceChave;      // an index of ours on the key column, or nullptr
    std::vector<TextoIndexado> textos;
    // This list is also the argument list of the row fingerprint and what ColunasTextoBusca hands
    // out.
    const char* colunasTexto; // every column the texts are made of
};

// The text is indexed with these characters removed, so a pattern must be stripped of the same
// characters for its trigrams to be found.
std::string SemCaracteres(const std::string& coluna, std::string_view ignorar) {
    return FiltroSemCaracteres(coluna, "", ignorar, false);
}

// Built once, on first use. The Origem addresses that ProcuraOrigem, Texto and RecargaIndicesBusca
// keep point into this static vector. TB_PRODUTO is keyed by IDPRODUTO and has its own list of
// update columns. The other three sources are keyed by product code and each get an index of ours
// on that code.
const std::vector<Origem>& Origens() {
    static const std::vector<Origem> origens = {
        {"TB_PRODUTO",
         "IDPRODUTO",
         "BUSCA_PRODUTO_LINHA",
         "BUSCA_PRODUTO_PENDENTE",
         "IDPRODUTO, CODIGO, DESCRICAO, APLICACAO, DESCRICAO_RESUMIDA, DESCRICAO_BUSCA, MONTADORA, ORIGINAL, "
         "IDFORNECEDOR",
         nullptr,
         {{IndiceBusca::Codigo, "BUSCA_CODIGO", [](const std::string& p) { return p + "CODIGO"; }},
          {IndiceBusca::Descricao, "BUSCA_DESCRICAO",
           [](const std::string& p) {
               // COALESCE keeps one null column from making the whole text null. The parts are
               // joined without a separator, so a trigram may run across two columns.
               return SemCaracteres("(COALESCE(" + p + "DESCRICAO_BUSCA,'')||COALESCE(" + p +
                                        "DESCRICAO,'')||COALESCE(" + p + "APLICACAO,'')||COALESCE(" + p +
                                        "DESCRICAO_RESUMIDA,''))",
                                    kIgnoradosDescricao);
           }},
          {IndiceBusca::Montadora, "BUSCA_MONTADORA",
           [](const std::string& p) {
               return "(COALESCE(" + p + "DESCRICAO_BUSCA,'')||COALESCE(" + p + "DESCRICAO,'')||COALESCE(" +
                      p + "APLICACAO,'')||COALESCE(" + p + "MONTADORA,'')||COALESCE(" + p +
                      "DESCRICAO_RESUMIDA,''))";
           }},
          {IndiceBusca::Original, "BUSCA_ORIGINAL",
           [](const std::string& p) { return SemCaracteres(p + "ORIGINAL", kIgnoradosCodigo); }},
          {IndiceBusca::IdFornecedor, "BUSCA_IDFORNECEDOR",
           [](const std::string& p) { return SemCaracteres(p + "IDFORNECEDOR", kIgnoradosCodigo); }}},
         "CODIGO, DESCRICAO, APLICACAO, DESCRICAO_RESUMIDA, DESCRICAO_BUSCA, MONTADORA, ORIGINAL, "
         "IDFORNECEDOR"},
        {"TB_CODIGO_ORIGINAL",
         "CODIGO",
         "BUSCA_CODIGO_ORIGINAL_LINHA",
         "BUSCA_CODIGO_ORIGINAL_PENDENTE",
         "",
         "IDX_BUSCA_CODIGO_ORIGINAL_CODIGO",
         {{IndiceBusca::CodigoOriginal, "BUSCA_CODIGO_ORIGINAL",
           [](const std::string& p) { return SemCaracteres(p + "ORIGINAL", kIgnoradosCodigo); }}},
         "ORIGINAL"},
        {"TB_FORNECEDOR_PRODUTO",
         "CODIGOPRODUTO",
         "BUSCA_FORNECEDOR_PRODUTO_LINHA",
         "BUSCA_FORNECEDOR_PRODUTO_PENDENTE",
         "",
         "IDX_BUSCA_FORNECEDOR_PRODUTO_CODIGO",
         {{IndiceBusca::FornecedorProduto, "BUSCA_FORNECEDOR_PRODUTO",
           [](const std::string& p) { return SemCaracteres(p + "CODIGOFORNECEDOR", kIgnoradosCodigo); }}},
         "CODIGOFORNECEDOR"},
        {"TB_ITENS_CONCORRENTES",
         "CODIGOPRODUTO",
         "BUSCA_ITENS_CONCORRENTES_LINHA",
         "BUSCA_ITENS_CONCORRENTES_PENDENTE",
         "",
         "IDX_BUSCA_ITENS_CONCORRENTES_CODIGO",
         {{IndiceBusca::ItensConcorrentes, "BUSCA_ITENS_CONCORRENTES",
           [](const std::string& p) {
               return SemCaracteres(p + "CODIGO_PRO_CONCORRENTE", kIgnoradosCodigo);
           }}},
         "CODIGO_PRO_CONCORRENTE"},
    };
    return origens;
}

// For example BUSCA_TB_PRODUTO_INS. The prefix keeps every trigger inside the LIKE 'BUSCA%' that
// Existem reads.
std::string NomeGatilho(const Origem& o, const char* sufixo) {
    return std::string("BUSCA_") + o.tabela + sufixo;
}

// Every object name with its kind, for the existence check.
// Every object name with its kind, for the existence check; only those of `origem` when given.
std::vector<std::pair<std::string, std::string>> Objetos(const Origem* origem = nullptr) {
    // For each source: the side table, the queue, each FTS table, the three triggers and the key
    // index when there is one.
    std::vector<std::pair<std::string, std::string>> objetos;
    for (const Origem& o : Origens()) {
        if (origem && origem != &o)
            continue;
        objetos.emplace_back("table", o.linha);
        objetos.emplace_back("table", o.pendente);
        for (const TextoIndexado& t : o.textos)
            objetos.emplace_back("table", t.tabelaFts);
        for (const char* sufixo : {"_INS", "_UPD", "_DEL"})
            objetos.emplace_back("trigger", NomeGatilho(o, sufixo));
        if (o.indiceChave)
            objetos.emplace_back("index", o.indiceChave);
    }
    return objetos;
}

// True only when every (kind, name) pair is present, so a table found where a trigger is expected
// counts as missing. An empty list gives true.
bool Existem(Conexao& conexao, const std::vector<std::pair<std::string, std::string>>& objetos) {
    Comando consulta = conexao.Prepara("SELECT type, name FROM sqlite_master WHERE name LIKE 'BUSCA%' OR "
                                       "name LIKE 'IDX_BUSCA%'");
    std::set<std::pair<std::string, std::string>> existentes;
    while (consulta.Proxima())
        existentes.emplace(consulta.TextoColuna(0), consulta.TextoColuna(1));
    return std::all_of(objetos.begin(), objetos.end(),
                       [&](const auto& objeto) { return existentes.count(objeto) > 0; });
}

// A written row only queues its key: FTS5 flushes its pending terms at every statement that writes it
// inside a transaction, which made row-by-row loads about ten times slower.
std::string ComandosInclusao(const Origem& o) {
    return std::string("INSERT INTO ") + o.pendente + " (CHAVE) VALUES (NEW." + o.chave + ");\n";
}

// FTS5's 'delete-all' command is how a contentless table is emptied, since such a table takes no
// ordinary DELETE.
std::string ComandosLimpeza(const Origem& o) {
    std::string sql = std::string("DELETE FROM ") + o.pendente + ";\nDELETE FROM " + o.linha + ";\n";
    for (const TextoIndexado& t : o.textos)
        sql += std::string("INSERT INTO ") + t.tabelaFts + " (" + t.tabelaFts + ") VALUES ('delete-all');\n";
    return sql;
}

// IF EXISTS lets this clear a partial set, as CriaIndicesBuscaProdutos does before creating the
// objects anew.
void RemoveObjetos(Conexao& conexao) {
    for (const Origem& o : Origens()) {
        for (const char* sufixo : {"_INS", "_UPD", "_DEL"})
            conexao.Executa("DROP TRIGGER IF EXISTS " + NomeGatilho(o, sufixo));
        for (const TextoIndexado& t : o.textos)
            conexao.Executa(std::string("DROP TABLE IF EXISTS ") + t.tabelaFts);
        conexao.Executa(std::string("DROP TABLE IF EXISTS ") + o.linha);
        conexao.Executa(std::string("DROP TABLE IF EXISTS ") + o.pendente);
        if (o.indiceChave)
            conexao.Executa(std::string("DROP INDEX IF EXISTS ") + o.indiceChave);
    }
}

void CriaGatilhos(Conexao& conexao, const Origem& o) {
    const std::string inclusao = ComandosInclusao(o);
    // Inserts and updates only queue the key; the index catches up later in IndexaPendentes.
    conexao.Executa("CREATE TRIGGER " + NomeGatilho(o, "_INS") + " AFTER INSERT ON " + o.tabela + " BEGIN\n" +
                    inclusao + "END");
    // An empty list makes the trigger fire on any update.
    const std::string alteracao = *o.colunasAlteracao ? std::string(" OF ") + o.colunasAlteracao : "";
    conexao.Executa("CREATE TRIGGER " + NomeGatilho(o, "_UPD") + " AFTER UPDATE" + alteracao + " ON " +
                    o.tabela + " BEGIN\n" + inclusao + "END");
    // Deleting a single row leaves its side row and texts in place. Only a delete that leaves the
    // table empty clears the index and the queue.
    conexao.Executa("CREATE TRIGGER " + NomeGatilho(o, "_DEL") + " AFTER DELETE ON " + o.tabela +
                    " WHEN NOT EXISTS (SELECT 1 FROM " + o.tabela + ") BEGIN\n" + ComandosLimpeza(o) + "END");
}

void CriaObjetos(Conexao& conexao) {
    for (const Origem& o : Origens()) {
        // ID INTEGER PRIMARY KEY is the rowid alias, and it is matched by the FTS rowid of the
        // same row's texts.
        conexao.Executa(std::string("CREATE TABLE ") + o.linha + " (ID INTEGER PRIMARY KEY, CHAVE)");
        conexao.Executa(std::string("CREATE TABLE ") + o.pendente + " (CHAVE)");
        // Only candidates are read from the index: no positions (detail=none), no sizes (columnsize=0)
        // and no copy of the text (content='') keep it small.
        for (const TextoIndexado& t : o.textos)
            conexao.Executa(std::string("CREATE VIRTUAL TABLE ") + t.tabelaFts +
                            " USING fts5(TEXTO, tokenize='trigram', detail=none, content='', columnsize=0)");
        if (o.indiceChave)
            conexao.Executa(std::string("CREATE INDEX ") + o.indiceChave + " ON " + o.tabela + " (" +
                            o.chave + ")");
        // The triggers are created last, after the tables they write into exist.
        CriaGatilhos(conexao, o);
    }
}

// Refills one source. The side ID and every FTS rowid are set to the source rowid, so an FTS hit
// leads back to its key through the side table.
void PreencheOrigem(Conexao& conexao, const Origem& o) {
    conexao.Executa(ComandosLimpeza(o));
    // The source rowids are unique right now, which is all the side ids need to be.
    conexao.Executa(std::string("INSERT INTO ") + o.linha + " (ID, CHAVE) SELECT rowid, " + o.chave +
                    " FROM " + o.tabela);
    for (const TextoIndexado& t : o.textos)
        conexao.Executa(std::string("INSERT INTO ") + t.tabelaFts + " (rowid, TEXTO) SELECT rowid, " +
                        t.expressao("") + " FROM " + o.tabela);
}

void PreencheObjetos(Conexao& conexao) {
    for (const Origem& o : Origens())
        PreencheOrigem(conexao, o);
}

// Moves the queued rows into the index: every current row of a queued key gets a side row and its texts.
// Texts of replaced rows stay behind; once they outnumber the table's rows the index is filled anew.
void IndexaPendentes(Conexao& conexao) {
    for (const Origem& o : Origens()) {
        // A source with an empty queue skips the counts entirely.
        if (conexao.ConsultaInteiro(std::string("SELECT EXISTS (SELECT 1 FROM ") + o.pendente + ")") == 0)
            continue;
        const auto indexadas = conexao.ConsultaInteiro(std::string("SELECT COUNT(*) FROM ") + o.linha);
        const auto pendentes = conexao.ConsultaInteiro(std::string("SELECT COUNT(*) FROM ") + o.pendente);
        const auto atuais = conexao.ConsultaInteiro(std::string("SELECT COUNT(*) FROM ") + o.tabela);
        // Old texts of requeued keys stay in the index. Example: 1 000 rows with 11 500 side rows
        // and 600 queued keys give 12 100 > 12 000, so the source is refilled. The margin of 10
        // 000 spares small tables from frequent refills.
        if (indexadas + pendentes > 2 * atuais + 10000) {
            PreencheOrigem(conexao, o);
            continue;
        }
        conexao.Executa("DROP TABLE IF EXISTS temp.BUSCA_NOVAS");
        // Takes every current row whose key is queued, so a key with several rows has all of them
        // reindexed. A queued key with no row left adds nothing.
        conexao.Executa(std::string("CREATE TEMP TABLE BUSCA_NOVAS AS SELECT rowid AS R, ") + o.chave +
                        " AS CHAVE_NOVA FROM " + o.tabela + " WHERE " + o.chave + " IN (SELECT CHAVE FROM " +
                        o.pendente + ")");
        // New ids start after the largest side id, so they never reuse an id that an old entry
        // still holds.
        const std::string base =
            std::to_string(conexao.ConsultaInteiro(std::string("SELECT IFNULL(MAX(ID), 0) FROM ") + o.linha));
        conexao.Executa(std::string("INSERT INTO ") + o.linha + " (ID, CHAVE) SELECT " + base +
                        " + N.rowid, N.CHAVE_NOVA FROM temp.BUSCA_NOVAS N");
        // Here the text is built over the source columns prefixed by the table's name, because the
        // row is reached through the join.
        for (const TextoIndexado& t : o.textos)
            conexao.Executa(std::string("INSERT INTO ") + t.tabelaFts + " (rowid, TEXTO) SELECT " + base +
                            " + N.rowid, " + t.expressao(std::string(o.tabela) + ".") +
                            " FROM temp.BUSCA_NOVAS N JOIN " + o.tabela + " ON " + o.tabela + ".rowid = N.R");
        conexao.Executa("DROP TABLE temp.BUSCA_NOVAS");
        // The queue is cleared only after every text has been inserted.
        conexao.Executa(std::string("DELETE FROM ") + o.pendente);
    }
}

// A linear search. An IndiceBusca that no source declares throws logic_error.
const TextoIndexado& Texto(IndiceBusca indice, const Origem** origem) {
    for (const Origem& o : Origens())
        for (const TextoIndexado& t : o.textos)
            if (t.indice == indice) {
                *origem = &o;
                return t;
            }
    throw std::logic_error("índice de busca desconhecido");
}

// Splits a LIKE pattern at its wildcards and collects the trigrams of the runs.
void Trigramas(std::string_view padrao, std::set<std::u32string>& saida) {
    std::u32string trecho;
    auto fecha = [&] {
        // Runs shorter than three characters yield nothing: "ab%cde_f" gives the runs ab, cde and
        // f, and only the trigram cde.
        for (std::size_t i = 0; i + 3 <= trecho.size(); ++i)
            saida.insert(trecho.substr(i, 3));
        trecho.clear();
    };
    const std::u16string texto = ParaUtf16(padrao);
    for (std::size_t i = 0; i < texto.size(); ++i) {
        char32_t c = texto[i];
        // Counts in code points, so a high surrogate is joined with the next unit into one
        // character. A lone surrogate unit is kept as it is.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < texto.size()) {
            c = 0x10000 + ((c - 0xD800) << 10) + (texto[i + 1] - 0xDC00);
            ++i;
        }
        if (c == U'%' || c == U'_')
            fecha();
        else
            trecho += c;
    }
    fecha();
}

// Goes back to UTF-8 through ParaUtf8, splitting characters above U+FFFF into surrogate pairs
// first.
std::string Utf32ParaUtf8(const std::u32string& texto) {
    std::u16string u16;
    for (const char32_t c : texto) {
        if (c >= 0x10000) {
            u16 += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            u16 += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            u16 += static_cast<char16_t>(c);
        }
    }
    return ParaUtf8(u16);
}

// A savepoint, so that the routines also run inside the caller's transaction (the migrations').
class PontoSalvamento {
public:
    // Nests inside any transaction already open. Without Confirma, the destructor undoes
    // everything done since the savepoint.
    explicit PontoSalvamento(Conexao& conexao) : m_conexao(conexao) {
        m_conexao.Executa("SAVEPOINT BUSCA_PRODUTOS");
    }
    ~PontoSalvamento() {
        // Uses raw sqlite3_exec and ignores its result, so unwinding after an exception does not
        // throw again.
        if (m_ativo)
            sqlite3_exec(m_conexao.Handle(), "ROLLBACK TO BUSCA_PRODUTOS; RELEASE BUSCA_PRODUTOS", nullptr,
                         nullptr, nullptr);
    }
    PontoSalvamento(const PontoSalvamento&) = delete;
    PontoSalvamento& operator=(const PontoSalvamento&) = delete;
    void Confirma() {
        m_conexao.Executa("RELEASE BUSCA_PRODUTOS");
        m_ativo = false;
    }

private:
    Conexao& m_conexao;
    bool m_ativo = true;
};

// BUSCA_IMPRESSAO(...): ImpressaoTextos of its arguments, as a 16-byte blob.
void Impressao(sqlite3_context* contexto, int quantos, sqlite3_value** valores) {
    // A null argument stays an empty optional, distinct from an empty text. sqlite3_value_text is
    // called before sqlite3_value_bytes, and in that order the byte count is that of the UTF-8
    // text.
    std::vector<std::optional<std::string_view>> textos(static_cast<std::size_t>(quantos));
    for (int i = 0; i < quantos; ++i)
        if (sqlite3_value_type(valores[i]) != SQLITE_NULL)
            textos[static_cast<std::size_t>(i)] =
                std::string_view(reinterpret_cast<const char*>(sqlite3_value_text(valores[i])),
                                 static_cast<std::size_t>(sqlite3_value_bytes(valores[i])));
    const ImpressaoBusca impressao = ImpressaoTextos(textos);
    const std::uint64_t bytes[2] = {impressao.a, impressao.b};
    // SQLITE_TRANSIENT makes SQLite copy the 16 bytes, because the array ends with this call.
    sqlite3_result_blob(contexto, bytes, sizeof bytes, SQLITE_TRANSIENT);
}

// Returns nullptr for a table without search indexes; its callers then do nothing.
const Origem* ProcuraOrigem(std::string_view tabela) {
    for (const Origem& o : Origens())
        if (tabela == o.tabela)
            return &o;
    return nullptr;
}

// The fingerprints of the rows before a reload, in the temporary database.
std::string TabelaAntes(const Origem& o) {
    // The snapshot table is named per source and lives in the temp database, so reloads of
    // different tables keep separate snapshots.
    return std::string("temp.BUSCA_ANTES_") + o.tabela;
}

std::string ImpressaoDaLinha(const Origem& o) {
    return std::string("BUSCA_IMPRESSAO(") + o.colunasTexto + ")";
}

} // namespace

// Splits colunasTexto at commas and drops leading spaces: "ORIGINAL" gives {ORIGINAL}. A table not
// in Origens gives an empty list.
std::vector<std::string> ColunasTextoBusca(std::string_view tabela) {
    std::vector<std::string> colunas;
    if (const Origem* o = ProcuraOrigem(tabela)) {
        std::string_view lista = o->colunasTexto;
        while (!lista.empty()) {
            const auto virgula = lista.find(',');
            std::string_view coluna = lista.substr(0, virgula);
            while (!coluna.empty() && coluna.front() == ' ')
                coluna.remove_prefix(1);
            colunas.emplace_back(coluna);
            lista = virgula == std::string_view::npos ? std::string_view() : lista.substr(virgula + 1);
        }
    }
    return colunas;
}

ImpressaoBusca ImpressaoTextos(const std::vector<std::optional<std::string_view>>& textos) {
    // Two unrelated 64-bit hashes side by side (FNV-1a by byte, a multiply-rotate mix by 8 bytes), so
    // that a changed text passes for an unchanged one with a chance of about 2^-128.
    std::uint64_t a = 0xcbf29ce484222325ULL;
    std::uint64_t b = 0x9e3779b97f4a7c15ULL;
    const auto mistura = [&b](std::uint64_t palavra) {
        b = (b ^ palavra) * 0xbf58476d1ce4e5b9ULL;
        b = (b << 31) | (b >> 33);
    };
    const auto byte = [&a](unsigned char c) { a = (a ^ c) * 0x100000001b3ULL; };
    for (const auto& texto : textos) {
        // Each text starts with a mark: 0 for null, otherwise its length + 1. So null differs from
        // empty, and ("ab", "c") differs from ("a", "bc").
        const std::uint64_t marca = texto ? texto->size() + 1 : 0;
        for (int i = 0; i < 8; ++i)
            byte(static_cast<unsigned char>(marca >> (8 * i)));
        mistura(marca);
        if (!texto)
            continue;
        std::size_t i = 0;
        for (; i + 8 <= texto->size(); i += 8) {
            std::uint64_t palavra = 0;
            std::memcpy(&palavra, texto->data() + i, 8);
            mistura(palavra);
        }
        // The tail of fewer than 8 bytes is zero-padded. It is mixed even when it is empty, after
        // the whole words.
        std::uint64_t resto = 0;
        if (i < texto->size())
            std::memcpy(&resto, texto->data() + i, texto->size() - i);
        mistura(resto);
        for (const char c : *texto)
            byte(static_cast<unsigned char>(c));
    }
    // The closing xor-shift-multiply spreads b's last mixes over all of its bits.
    b ^= b >> 33;
    b *= 0xff51afd7ed558ccdULL;
    b ^= b >> 33;
    return {a, b};
}

// When the table has no indexes, either because it is unknown or because its objects are missing,
// m_origem stays null and Conclui does nothing.
RecargaIndicesBusca::RecargaIndicesBusca(Conexao& conexao, std::string_view tabela, Comparacao comparacao)
    : m_conexao(conexao), m_comparacao(comparacao) {
    const Origem* origem = ProcuraOrigem(tabela);
    // Only this table's objects: another table may be in the middle of its own reload.
    if (!origem || !Existem(conexao, Objetos(origem)))
        return;
    if (comparacao == Comparacao::Impressoes) {
        // The fingerprint function is registered on this connection only, and it must be
        // registered before the snapshot query calls it.
        const int rc =
            sqlite3_create_function(conexao.Handle(), "BUSCA_IMPRESSAO", -1,
                                    SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, Impressao, nullptr, nullptr);
        if (rc != SQLITE_OK)
            throw std::runtime_error(sqlite3_errstr(rc));
        conexao.Executa("DROP TABLE IF EXISTS " + TabelaAntes(*origem));
        // Takes a snapshot of the key and fingerprint of every row before the reload.
        conexao.Executa("CREATE TABLE " + TabelaAntes(*origem) + " AS SELECT " + origem->chave +
                        " AS CHAVE, " + ImpressaoDaLinha(*origem) + " AS H FROM " + origem->tabela);
    }
    // The triggers are dropped without IF EXISTS, since Existem has just found them. Without them,
    // the reload queues nothing row by row.
    for (const char* sufixo : {"_INS", "_UPD", "_DEL"})
        conexao.Executa("DROP TRIGGER " + NomeGatilho(*origem, sufixo));
    m_origem = origem;
}

void RecargaIndicesBusca::Conclui() {
    if (!m_origem)
        return;
    const Origem& o = *static_cast<const Origem*>(m_origem);
    if (m_comparacao == Comparacao::Impressoes) {
        // EXCEPT leaves the keys whose (key, fingerprint) pair is new, that is, added or changed
        // rows. Example: a row with key 7 whose text changed is queued, while a deleted row
        // appears only in the snapshot and is not queued.
        m_conexao.Executa(std::string("INSERT INTO ") + o.pendente + " (CHAVE) SELECT CHAVE FROM (SELECT " +
                          o.chave + " AS CHAVE, " + ImpressaoDaLinha(o) + " AS H FROM " + o.tabela +
                          " EXCEPT SELECT CHAVE, H FROM " + TabelaAntes(o) + ")");
        m_conexao.Executa("DROP TABLE " + TabelaAntes(o));
    } else {
        // In the other comparison mode, the keys gathered in m_chaves are queued through one
        // statement reused for each key.
        auto enfileira = m_conexao.Prepara(std::string("INSERT INTO ") + o.pendente + " (CHAVE) VALUES (?)");
        for (const std::int64_t chave : m_chaves)
            enfileira.Inteiro(1, chave).Executa();
        m_chaves.clear();
    }
    // The triggers come back only after the queue is filled. m_origem is then cleared, so a second
    // call does nothing.
    CriaGatilhos(m_conexao, o);
    m_origem = nullptr;
}

// When the indexes are active, only the queue is drained. Otherwise any partial set is dropped,
// then everything is created and filled. A throw at any point rolls back to the savepoint.
void CriaIndicesBuscaProdutos(Conexao& conexao) {
    const bool ativos = IndicesBuscaProdutosAtivos(conexao);
    PontoSalvamento transacao(conexao);
    if (ativos) {
        IndexaPendentes(conexao);
    } else {
        RemoveObjetos(conexao);
        CriaObjetos(conexao);
        PreencheObjetos(conexao);
    }
    transacao.Confirma();
}

// Refills every source even when the indexes are active, whatever the queue size. This also drops
// the stale texts.
void ReconstroiIndicesBuscaProdutos(Conexao& conexao) {
    if (!IndicesBuscaProdutosAtivos(conexao)) {
        CriaIndicesBuscaProdutos(conexao);
        return;
    }
    PontoSalvamento transacao(conexao);
    PreencheObjetos(conexao);
    transacao.Confirma();
}

void RemoveIndicesBuscaProdutos(Conexao& conexao) {
    PontoSalvamento transacao(conexao);
    RemoveObjetos(conexao);
    transacao.Confirma();
}

bool IndicesBuscaProdutosAtivos(Conexao& conexao) {
    return Existem(conexao, Objetos());
}

// Collects the trigrams of all patterns, deduplicated and in code-point order. Each trigram
// becomes an FTS5 string with '"' doubled, and they are joined by AND: {"%abcd%"} gives "abc" AND
// "bcd". The result is empty when no run reaches three characters.
std::string ConsultaTrigramas(const std::vector<std::string>& padroes) {
    std::set<std::u32string> trigramas;
    for (const std::string& padrao : padroes)
        Trigramas(padrao, trigramas);
    std::string consulta;
    for (const std::u32string& trigrama : trigramas) {
        std::string termo;
        for (const char c : Utf32ParaUtf8(trigrama)) {
            if (c == '"')
                termo += '"';
            termo += c;
        }
        consulta += (consulta.empty() ? "\"" : " AND \"") + termo + "\"";
    }
    return consulta;
}

// Returns nothing when the patterns give no trigram, because the index cannot narrow them. Queued
// keys are always added, since their current text is not indexed yet. Keys may repeat, and a
// trigram hit alone does not prove that the LIKE matches.
std::optional<std::string> SubconsultaCandidatos(IndiceBusca indice,
                                                 const std::vector<std::string>& padroes) {
    const std::string consulta = ConsultaTrigramas(padroes);
    if (consulta.empty())
        return std::nullopt;
    const Origem* origem = nullptr;
    const TextoIndexado& texto = Texto(indice, &origem);
    return std::string("SELECT CHAVE FROM ") + origem->linha + " WHERE ID IN (SELECT rowid FROM " +
           texto.tabelaFts + " WHERE " + texto.tabelaFts + " MATCH " + TextoSql(consulta) +
           ") UNION ALL SELECT CHAVE FROM " + origem->pendente;
}

} // namespace sisrep
