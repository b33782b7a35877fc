#pragma once

#include <string>

namespace sisrep {

/// Replaces this process with `programa` (no arguments), its program folder kept through
/// SISREP_PASTA = `pasta`: after an update, the new program starts on the same folder. Returns only
/// when that could not be done, with the reason.
std::string ReiniciaPrograma(const std::string& programa, const std::string& pasta);

} // namespace sisrep
