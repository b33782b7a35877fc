#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The column widths a catalogue grid was left with (`grade`: "PRODUTOS" or "SIMILAR"), from
/// [CONSULTA PRODUTOS] of "Representante.Ini"; empty when none were kept or the text is unreadable.
std::vector<int> LeLargurasColunasCatalogo(const std::string& pastaSistema, std::string_view grade);

/// Keeps the column widths of a grid; throws ErroSisrep when the file cannot be saved.
void GravaLargurasColunasCatalogo(const std::string& pastaSistema, std::string_view grade,
                                  const std::vector<int>& larguras);

} // namespace sisrep
