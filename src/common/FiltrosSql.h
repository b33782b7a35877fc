#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The text as an SQL literal: between single quotes, embedded quotes doubled.
std::string TextoSql(std::string_view texto);
/// Multi-word search condition: every word of `busca` must appear in `coluna`; a text with "%"
/// is taken whole as the LIKE pattern. Empty search gives "".
std::string FiltroPalavras(std::string_view coluna, std::string_view busca);
/// `coluna` with every character of `ignorar` stripped by nested REPLACE calls; with `comLike`, a
/// LIKE condition against `valor` stripped of the same characters.
std::string FiltroSemCaracteres(std::string_view coluna, std::string_view valor, std::string_view ignorar,
                                bool comLike);

} // namespace sisrep
