#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sisrep {

/// JSON text with every character below 32 and above 127 written as a "\u" escape (characters
/// outside the basic plane as surrogate pairs); numbers never depend on the locale, and doubles
/// are written in their shortest form ("123" for an integral value).
std::string EscreveJsonAscii(const nlohmann::ordered_json& valor);

/// Appends one JSON string literal (with its quotes) in the same escaped form.
void AcrescentaTextoJson(std::string& saida, std::string_view texto);

} // namespace sisrep
