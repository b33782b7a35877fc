#pragma once

#include "common/Erro.h"

namespace sisrep {

/// @brief A failed server call: the transport's message (status 0) or the HTTP status with the
/// server's own error text.
class ErroServidor : public ErroSisrep {
public:
    ErroServidor(const std::string& mensagem, int status, std::string detalhe = {})
        : ErroSisrep(mensagem, std::move(detalhe)), m_status(status) {}

    /// HTTP status, or 0 when no answer arrived.
    int status() const noexcept { return m_status; }

private:
    int m_status;
};

} // namespace sisrep
