/*
 * Wraps the SQLite C API so that failures become exceptions. Conexao owns one connection handle,
 * opened with extended result codes and a busy timeout. Comando owns one prepared statement on
 * that handle, binds parameters and reads columns. Transacao and the free functions drive BEGIN,
 * COMMIT and ROLLBACK on a Conexao. Every failing result passes through ErroSqlite, which for
 * codes that ClassificaErroSqlite classifies uses a disk-failure message naming the database
 * folder and moves SQLite's own text into the context.
 */
#include "database/Conexao.h"

#include "database/ErroBanco.h"

#include <fmt/format.h>

#include <mutex>

namespace sisrep {

namespace {

[[noreturn]] void Falha(sqlite3* db, int rc, std::string_view sql) {
    // Uses the connection's last message when there is a handle, and the generic text for the code
    // otherwise or when that message is null.
    const char* texto = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw ErroSqlite(rc, texto ? texto : sqlite3_errstr(rc), sql, db);
}

// Before the first connection: SQLite otherwise takes a process-wide mutex on every allocation to
// count memory, which nothing here reads (about a tenth of a large table's insert).
void ConfiguraSqlite() {
    static std::once_flag feito;
    std::call_once(feito, [] { sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0); });
}

} // namespace

ErroBanco ErroSqlite(int codigo, std::string_view texto, std::string_view contexto, sqlite3* db,
                     std::string_view caminhoBanco) {
    // When there is no classification, SQLite's text stays the message and the SQL is the context.
    const auto disco = ClassificaErroSqlite(codigo);
    if (!disco)
        return ErroBanco(std::string(texto), std::string(contexto), codigo);
    std::string caminho(caminhoBanco);
    // A path given by the caller wins; otherwise the handle is asked for the main database's file
    // name.
    if (caminho.empty() && db) {
        const char* arquivo = sqlite3_db_filename(db, "main");
        caminho = arquivo ? arquivo : "";
    }
    return ErroBanco(MensagemFalhaDisco(*disco, PastaDoArquivo(caminho)),
                     fmt::format("SQLite: {} (código {}); {}", texto, codigo, contexto), codigo);
}

Conexao::Conexao(const std::string& caminho, bool criar) : m_caminho(caminho) {
    ConfiguraSqlite();
    const int flags = SQLITE_OPEN_READWRITE | (criar ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_NOMUTEX;
    const int rc = sqlite3_open_v2(caminho.c_str(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The text is copied before closing, because SQLite may hand back a handle even when the
        // open fails, and closing it frees the message.
        const std::string texto = m_db ? sqlite3_errmsg(m_db) : sqlite3_errstr(rc);
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        // The handle is already closed, so none is passed; the path serves as both context and
        // folder for a disk message.
        throw ErroSqlite(rc, texto, caminho, nullptr, caminho);
    }
    sqlite3_extended_result_codes(m_db, 1);
    // Lock waits are retried for up to 10000 ms before a statement fails with SQLITE_BUSY.
    sqlite3_busy_timeout(m_db, kEsperaOcupadoMs);
}

Conexao::~Conexao() {
    sqlite3_close_v2(m_db);
}

void Conexao::Executa(std::string_view sql) {
    const std::string texto(sql);
    char* erro = nullptr;
    // sqlite3_exec runs the statements of the text in order and stops at the first failure; the
    // earlier ones stay applied unless a transaction is rolled back.
    const int rc = sqlite3_exec(m_db, texto.c_str(), nullptr, nullptr, &erro);
    if (rc != SQLITE_OK) {
        // The message is allocated by SQLite, so it is copied before it is released with
        // sqlite3_free.
        const std::string mensagem = erro ? erro : sqlite3_errstr(rc);
        sqlite3_free(erro);
        throw ErroSqlite(rc, mensagem, texto, m_db);
    }
}

Comando Conexao::Prepara(std::string_view sql) {
    return Comando(m_db, sql);
}

std::int64_t Conexao::ConsultaInteiro(std::string_view sql) {
    Comando comando(m_db, sql);
    // A missing row, a NULL and a real 0 all give 0.
    return comando.Proxima() ? comando.InteiroColuna(0) : 0;
}

bool Conexao::EmTransacao() const {
    // Autocommit is off only between BEGIN and the COMMIT or ROLLBACK that ends it.
    return sqlite3_get_autocommit(m_db) == 0;
}

int Conexao::VersaoEsquema() {
    return static_cast<int>(ConsultaInteiro("PRAGMA user_version"));
}

void Conexao::GravaVersaoEsquema(int versao) {
    Executa(fmt::format("PRAGMA user_version = {}", versao));
}

std::int64_t Conexao::UltimoId() const {
    return sqlite3_last_insert_rowid(m_db);
}

int Conexao::LinhasAlteradas() const {
    return sqlite3_changes(m_db);
}

Comando::Comando(sqlite3* db, std::string_view sql) : m_db(db) {
    // Only the first statement of the text is prepared, and the rest is ignored. The size is
    // passed, so the view need not end in a null byte.
    const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        Falha(db, rc, sql);
}

Comando::~Comando() {
    sqlite3_finalize(m_stmt);
}

Comando::Comando(Comando&& outro) noexcept : m_db(outro.m_db), m_stmt(outro.m_stmt) {
    // The source's statement becomes null, so its destructor finalizes nothing.
    outro.m_stmt = nullptr;
}

void Comando::Verifica(int rc, const char* operacao) const {
    // SQLITE_ROW and SQLITE_DONE are normal results of a step, not errors.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE) {
        const char* sql = sqlite3_sql(m_stmt);
        throw ErroSqlite(rc, sqlite3_errmsg(m_db), fmt::format("{}: {}", operacao, sql ? sql : ""), m_db);
    }
}

Comando& Comando::Texto(int indice, std::string_view valor) {
    // An empty text is stored as NULL, so TextoOuNulo later gives nullopt for it.
    if (valor.empty())
        return Nulo(indice);
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so `valor` may go away after the call.
    Verifica(
        sqlite3_bind_text(m_stmt, indice, valor.data(), static_cast<int>(valor.size()), SQLITE_TRANSIENT),
        "bind");
    return *this;
}

Comando& Comando::Real(int indice, double valor) {
    Verifica(sqlite3_bind_double(m_stmt, indice, valor), "bind");
    return *this;
}

Comando& Comando::Inteiro(int indice, std::int64_t valor) {
    Verifica(sqlite3_bind_int64(m_stmt, indice, valor), "bind");
    return *this;
}

Comando& Comando::Nulo(int indice) {
    Verifica(sqlite3_bind_null(m_stmt, indice), "bind");
    return *this;
}

int Comando::Indice(const char* nome) const {
    const int indice = sqlite3_bind_parameter_index(m_stmt, nome);
    if (indice == 0)
        throw ErroBanco(fmt::format("Parâmetro {} não encontrado", nome), sqlite3_sql(m_stmt));
    return indice;
}

int Comando::Parametros() const {
    return sqlite3_bind_parameter_count(m_stmt);
}

bool Comando::Proxima() {
    const int rc = sqlite3_step(m_stmt);
    Verifica(rc, "step");
    return rc == SQLITE_ROW;
}

void Comando::Executa() {
    // The rows are discarded. The reset lets the statement run again, and the bindings are kept.
    while (Proxima()) {
    }
    sqlite3_reset(m_stmt);
}

void Comando::Reinicia() {
    sqlite3_reset(m_stmt);
    // Unlike Executa, this also sets every parameter back to NULL.
    sqlite3_clear_bindings(m_stmt);
}

int Comando::Colunas() const {
    return sqlite3_column_count(m_stmt);
}

std::string Comando::NomeColuna(int coluna) const {
    const char* nome = sqlite3_column_name(m_stmt, coluna);
    return nome ? nome : "";
}

bool Comando::Nula(int coluna) const {
    return sqlite3_column_type(m_stmt, coluna) == SQLITE_NULL;
}

std::string Comando::TextoColuna(int coluna) const {
    const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, coluna));
    // The length comes from sqlite3_column_bytes, so zero bytes inside the text are kept.
    return texto ? std::string(texto, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, coluna)))
                 : std::string();
}

double Comando::RealColuna(int coluna) const {
    return sqlite3_column_double(m_stmt, coluna);
}

std::int64_t Comando::InteiroColuna(int coluna) const {
    return sqlite3_column_int64(m_stmt, coluna);
}

std::optional<std::string> Comando::TextoOuNulo(int coluna) const {
    if (Nula(coluna))
        return std::nullopt;
    return TextoColuna(coluna);
}

Transacao::Transacao(Conexao& conexao) : m_conexao(conexao) {
    m_conexao.Executa("BEGIN");
}

Transacao::~Transacao() {
    // The check skips a ROLLBACK when SQLite or the caller has already ended the transaction. The
    // result is ignored because a destructor must not throw.
    if (m_ativa && m_conexao.EmTransacao())
        sqlite3_exec(m_conexao.Handle(), "ROLLBACK", nullptr, nullptr, nullptr);
}

void Transacao::Confirma() {
    // If COMMIT throws, m_ativa stays true, so the destructor rolls back.
    m_conexao.Executa("COMMIT");
    m_ativa = false;
}

void IniciaTransacao(Conexao& conexao) {
    // Any transaction already open is discarded, not committed.
    if (conexao.EmTransacao())
        conexao.Executa("ROLLBACK");
    conexao.Executa("BEGIN");
}

void ConfirmaTransacao(Conexao& conexao) {
    if (conexao.EmTransacao())
        conexao.Executa("COMMIT");
}

void CancelaTransacao(Conexao& conexao) {
    if (conexao.EmTransacao())
        conexao.Executa("ROLLBACK");
}

void ExecutaComando(std::string_view sql, Conexao& conexao) {
    conexao.Executa(sql);
}

bool IndiceExiste(Conexao& conexao, std::string_view nome) {
    Comando comando = conexao.Prepara("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?");
    comando.Texto(1, nome);
    // One step is enough to tell whether the index exists. An empty name is bound as NULL, which
    // matches no row.
    return comando.Proxima();
}

} // namespace sisrep
