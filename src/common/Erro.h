#pragma once

#include <stdexcept>
#include <string>

namespace sisrep {

/// @brief An error whose text is the Portuguese message the user sees.
///
/// `detalhe` carries what support needs (the failing SQL, a path, the library's own text) and is
/// kept apart so that the dialog stays readable.
class ErroSisrep : public std::runtime_error {
public:
    explicit ErroSisrep(const std::string& mensagem, std::string detalhe = {})
        : std::runtime_error(mensagem), m_detalhe(std::move(detalhe)) {}

    const std::string& detalhe() const noexcept { return m_detalhe; }

private:
    std::string m_detalhe;
};

} // namespace sisrep
