#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The program version that every release-note row carries.
inline constexpr std::string_view kVersaoNotas = "1.01.021";

/// The INSERT of one release-note row into TB_VERSOES (`LIDA` keeps its default "N").
std::string ComandoNotaVersao(std::string_view data, std::string_view titulo, std::string_view texto);

} // namespace sisrep
