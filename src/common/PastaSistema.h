#pragma once

#include <string>

namespace sisrep {

/// The program folder, ending in "/": `SISREP_PASTA` when set, else the executable's folder.
std::string PastaSistema();

/// Appends "/" when missing and turns every "\" into "/".
std::string NormalizaPasta(std::string pasta);

} // namespace sisrep
