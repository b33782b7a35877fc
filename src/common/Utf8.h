#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// UTF-8 to UTF-16 code units, the character codes that the cipher and the widths work on.
/// A byte that does not start a valid sequence is taken as its Latin-1 character.
std::u16string ParaUtf16(std::string_view texto);

/// UTF-16 code units to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string ParaUtf8(std::u16string_view texto);

/// Number of characters (UTF-16 code units) of a UTF-8 text.
std::size_t TamanhoCaracteres(std::string_view texto);

/// The first `limite` characters of a UTF-8 text, never splitting a character.
std::string CortaCaracteres(std::string_view texto, std::size_t limite);
/// The same characters without a copy: a view of the start of `texto`.
std::string_view PrimeirosCaracteres(std::string_view texto, std::size_t limite);

} // namespace sisrep
