#pragma once

#include "server/TipoCampo.h"

#include <string>
#include <string_view>
#include <vector>

namespace sisrep::servidor {

/// @brief A client's condition rebuilt over the store: SQL made only of known columns, operators and
/// placeholders, and the values that go into the placeholders.
struct CondicaoTraduzida {
    std::string sql; ///< empty when the client sent no condition
    std::vector<ValorCampo> parametros;
};

/// Reads the condition text of the agenda query ("WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_STATUS =
/// 'ABERTO') ..."): an optional WHERE, comparisons (=, <>, <, <=, >, >=, BETWEEN ... AND ...) of an
/// agenda column (optionally behind the alias AGRP or A) with a number or a quoted text, joined by AND,
/// in parentheses at will. Anything else is refused with an ErroSisrep that names what was refused;
/// no text of the client reaches the SQL. Columns come out behind `alias`.
CondicaoTraduzida TraduzCondicaoAgenda(std::string_view condicao, std::string_view alias);

/// Reads the order text ("ORDER BY AGRP.AG_DATA_BUSCA"): an optional ORDER BY, then agenda columns
/// separated by commas, each optionally ASC or DESC. Empty when the client sent none.
std::string TraduzOrdemAgenda(std::string_view ordem, std::string_view alias);

} // namespace sisrep::servidor
