#pragma once

#include <string_view>

namespace sisrep {

/// True for a billing split code "abbcc" the pricing accepts: "10000", "00000", or five digits whose
/// first is "0" (split by quantity) or "1" (split by value) and whose bb + cc make 100.
bool ValidaCodigoFaturamento(std::string_view codigo);

} // namespace sisrep
