#pragma once

#include "common/Erro.h"

namespace sisrep {

/// @brief A failure reported by SQLite; the message is SQLite's own text, the detail the statement.
class ErroBanco : public ErroSisrep {
public:
    ErroBanco(const std::string& mensagem, std::string sql = {}, int codigo = 0)
        : ErroSisrep(mensagem, std::move(sql)), m_codigo(codigo) {}

    int codigo() const noexcept { return m_codigo; }

private:
    int m_codigo;
};

} // namespace sisrep
