#pragma once

#include "server/Tabela.h"

#include <sqlite3.h>

#include <optional>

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

/// Column `coluna` of the current row as SQLite holds it.
ValorCampo ValorDaColuna(sqlite3_stmt* stmt, int coluna);

/// A value read from SQLite turned into `tipo` when it does not fit it (SQLite is lax about types):
/// numbers to text, a text to a number (NULL when it is none), a number to an integer or a Boolean.
void AjustaAoTipo(ValorCampo& valor, TipoCampo tipo);

/// The column definition of a result column from its declared type (INTEGER, REAL, VARCHAR(n),
/// DATE, DATETIME...); none for a computed column.
std::optional<DefinicaoCampo> CampoDeclarado(sqlite3_stmt* stmt, int coluna);

/// Runs one SELECT with positional parameters and returns its rows as a table named `nome`.
/// Column types come from the declared types (INTEGER, REAL, VARCHAR(n), DATE, DATETIME...);
/// computed columns take the type of their first non-null value.
Tabela ConsultaTabela(Conexao& conexao, std::string_view sql, std::string nome,
                      const std::vector<ValorCampo>& parametros = {},
                      const std::vector<TipoForcado>& tipos = {});

} // namespace sisrep::servidor
