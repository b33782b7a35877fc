#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// Standard Base64 with "=" padding; `quebraLinhas` puts CR LF after every 76 characters (never
/// after the last), the form the data-set list payloads travel in.
std::string CodificaBase64(std::string_view dados, bool quebraLinhas = false);

/// Decodes Base64, ignoring CR and LF; any other character outside the alphabet, misplaced
/// padding or a length that is not a whole number of groups is an ErroSisrep.
std::string DecodificaBase64(std::string_view texto);

} // namespace sisrep
