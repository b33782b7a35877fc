#pragma once

#include "server/Tabela.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

/// A computed column whose type the query cannot tell (MAX of a date...).
using TipoForcado = std::pair<std::string, TipoCampo>;

/// Runs one SELECT with positional parameters and returns its rows as a table named `nome`.
/// Column types come from the declared types (INTEGER, REAL, VARCHAR(n), DATE, DATETIME...);
/// computed columns take the type of their first non-null value.
Tabela ConsultaTabela(Conexao& conexao, std::string_view sql, std::string nome,
                      const std::vector<ValorCampo>& parametros = {},
                      const std::vector<TipoForcado>& tipos = {});

} // namespace sisrep::servidor
