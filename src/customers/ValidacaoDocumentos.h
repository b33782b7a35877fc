#pragma once

#include "customers/TMode.h"

#include <string_view>

namespace sisrep {

/// Check digits of a CPF (`moCPF`) or CNPJ (`moCNPJ`), bare or formatted.
bool ValidaCNPJCPF(std::string_view text, TMode Tipo);

/// Check digits of state registration `IE` for state `UF` (two letters, any case).
bool ValidaInscricaoEstadual(std::string_view IE, std::string_view UF);

} // namespace sisrep
