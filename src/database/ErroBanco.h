#pragma once

#include "common/Erro.h"
#include "common/FalhaDisco.h"

#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace sisrep {

/// @brief A failure reported by SQLite; the message is SQLite's own text, the detail the statement.
/// A full, failing or read-only disk is the exception: its message is the Portuguese one with the
/// database's folder (MensagemFalhaDisco) and SQLite's text goes to the detail (see ErroSqlite).
class ErroBanco : public ErroSisrep {
public:
    ErroBanco(const std::string& mensagem, std::string sql = {}, int codigo = 0)
        : ErroSisrep(mensagem, std::move(sql)), m_codigo(codigo) {}

    int codigo() const noexcept { return m_codigo; }
    /// The disk's part in the failure, when SQLite's result code says it had one.
    std::optional<FalhaDisco> Disco() const { return ClassificaErroSqlite(m_codigo); }

private:
    int m_codigo;
};

/// The error of an SQLite call that returned `codigo`: `texto` (SQLite's words) as the message and
/// `contexto` (the statement, the path) as the detail; for a disk that refused, the Portuguese message
/// naming the folder of `caminhoBanco` (empty: the folder of `db`'s main file), with SQLite's words,
/// the code and `contexto` as the detail.
ErroBanco ErroSqlite(int codigo, std::string_view texto, std::string_view contexto, sqlite3* db = nullptr,
                     std::string_view caminhoBanco = {});

} // namespace sisrep
