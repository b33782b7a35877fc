#pragma once

#include <string>

namespace sisrep::servidor {

/// The tax regimes whose columns repeat in the state and protocol tables.
inline constexpr const char* kRegimes[] = {"ATACADO_SIMPLES", "ATACADO", "FISICA", "VAREJO_SIMPLES",
                                           "VAREJO"};

/// SQL that creates the reference server's store (idempotent). Column names are the server's
/// own field names, the ones its replies carry.
std::string EsquemaServidorSql();

} // namespace sisrep::servidor
