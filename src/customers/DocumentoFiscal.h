#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// True when the tax-number field holds more than its mask's separators and blanks.
bool DocumentoPreenchido(std::string_view texto);

/// The tax number in its written form: 14 digits as "##.###.###/####-##", 11 as "###.###.###-##";
/// empty for any other count of digits.
std::string FormataDocumento(std::string_view texto);

} // namespace sisrep
