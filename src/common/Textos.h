#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// UTF-8 text to 7-bit ASCII, accented letters to their base letter ("ç" -> "c", "Ã" -> "A");
/// a character without a plain-letter likeness becomes "?".
std::string RemoveAcentos(std::string_view texto);
/// Optionally removes accents, trims, then keeps only space, "!", "#" to "%", "(" to "]", "_",
/// "a" to "{" and "}".
std::string LimpaTexto(std::string_view texto, bool removeAcentos);
/// Removes every character (UTF-8) of `conjunto` from `texto`.
std::string RemoveCaracteres(std::string_view texto, std::string_view conjunto);
/// Removes blanks at both ends.
std::string Apara(std::string_view texto);
/// Equal without regard to ASCII letter case (names of files, columns, sections).
bool IguaisSemCaixa(std::string_view a, std::string_view b);
/// ASCII upper case; other bytes unchanged.
std::string Maiusculas(std::string_view texto);
/// Upper case of a UTF-8 text, accented letters included ("promoção" -> "PROMOÇÃO"): the letters of
/// ASCII and of Latin-1 (U+00E0..U+00FE but "÷"); everything else unchanged.
std::string MaiusculasAcentuadas(std::string_view texto);

} // namespace sisrep
