#pragma once

#include <string>

namespace sisrep {

/// @brief Outcome of a long operation run on a worker: success flag and the Portuguese message
/// that its completion handler shows.
struct TResultado {
    bool Resultado = false;
    std::string Mensagem;
};

} // namespace sisrep
