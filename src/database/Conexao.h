#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

class Comando;

/// @brief One SQLite connection; every thread that touches the database opens its own.
///
/// Opens read-write with normal locking and a busy timeout, so a screen's read and a worker's
/// write wait for each other instead of failing with SQLITE_BUSY. Errors throw ErroBanco.
class Conexao {
public:
    static constexpr int kEsperaOcupadoMs = 10000;

    /// Opens an existing file; `criar` also creates a missing one (only the installer does that).
    explicit Conexao(const std::string& caminho, bool criar = false);
    ~Conexao();
    Conexao(const Conexao&) = delete;
    Conexao& operator=(const Conexao&) = delete;

    /// Runs one or more statements that return no rows.
    void Executa(std::string_view sql);
    /// Prepares one statement.
    Comando Prepara(std::string_view sql);
    /// First column of the first row as an integer (0 when there is no row).
    std::int64_t ConsultaInteiro(std::string_view sql);

    bool EmTransacao() const;
    int VersaoEsquema();
    void GravaVersaoEsquema(int versao);
    std::int64_t UltimoId() const;
    int LinhasAlteradas() const;

    sqlite3* Handle() const { return m_db; }
    const std::string& Caminho() const { return m_caminho; }

private:
    sqlite3* m_db = nullptr;
    std::string m_caminho;
};

/// @brief A prepared statement. Text bound through `Texto` is stored as NULL when empty, the rule
/// for everything written through parameters.
class Comando {
public:
    Comando(sqlite3* db, std::string_view sql);
    ~Comando();
    Comando(Comando&& outro) noexcept;
    Comando& operator=(Comando&&) = delete;
    Comando(const Comando&) = delete;
    Comando& operator=(const Comando&) = delete;

    // Parameters are numbered from 1, as in SQLite; the named forms take ":NOME".
    Comando& Texto(int indice, std::string_view valor);
    Comando& Texto(const char* nome, std::string_view valor) { return Texto(Indice(nome), valor); }
    Comando& Real(int indice, double valor);
    Comando& Real(const char* nome, double valor) { return Real(Indice(nome), valor); }
    Comando& Inteiro(int indice, std::int64_t valor);
    Comando& Inteiro(const char* nome, std::int64_t valor) { return Inteiro(Indice(nome), valor); }
    Comando& Nulo(int indice);
    Comando& Nulo(const char* nome) { return Nulo(Indice(nome)); }
    int Indice(const char* nome) const;
    int Parametros() const;

    /// Advances to the next row; false when done. Statements without rows run with one call.
    bool Proxima();
    /// Runs a statement to completion, then resets it for the next set of parameters.
    void Executa();
    /// Rewinds and clears the parameters for another execution of the same statement.
    void Reinicia();

    int Colunas() const;
    std::string NomeColuna(int coluna) const;
    bool Nula(int coluna) const;
    std::string TextoColuna(int coluna) const;
    double RealColuna(int coluna) const;
    std::int64_t InteiroColuna(int coluna) const;
    std::optional<std::string> TextoOuNulo(int coluna) const;

    sqlite3_stmt* Handle() const { return m_stmt; }

private:
    void Verifica(int rc, const char* operacao) const;

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

/// @brief Rolls back in its destructor unless committed; one per unit of work that spans statements.
class Transacao {
public:
    explicit Transacao(Conexao& conexao);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void Confirma();

private:
    Conexao& m_conexao;
    bool m_ativa = true;
};

/// Rolls back an open transaction, then starts a new one.
void IniciaTransacao(Conexao& conexao);
/// Commits when a transaction is open.
void ConfirmaTransacao(Conexao& conexao);
/// Rolls back when a transaction is open.
void CancelaTransacao(Conexao& conexao);
/// Runs one statement text (possibly several statements) that returns no rows.
void ExecutaComando(std::string_view sql, Conexao& conexao);
/// True when the file has the index `nome` (a query that names it with INDEXED BY needs it).
bool IndiceExiste(Conexao& conexao, std::string_view nome);

} // namespace sisrep
