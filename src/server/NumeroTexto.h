#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

/// Shortest text that reads back as the same double, "." as separator, integral values without a
/// point ("123", "1.5", "1e+20"); never depends on the process locale.
std::string TextoDouble(double valor);

/// A number written with "." or "," as decimal separator (blanks around allowed); nullopt when the
/// text is not one.
std::optional<double> LeDouble(std::string_view texto);
std::optional<std::int64_t> LeInteiro(std::string_view texto);

} // namespace sisrep
