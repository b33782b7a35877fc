#pragma once

#include "database/Conexao.h"

#include <string>

namespace sisrep::test {

/// SQLite's plan for `sql` on `conexao`, one step per line ("SEARCH TB_X USING INDEX ...").
inline std::string PlanoConsulta(Conexao& conexao, const std::string& sql) {
    Comando comando = conexao.Prepara("EXPLAIN QUERY PLAN " + sql);
    std::string texto;
    while (comando.Proxima())
        texto += comando.TextoColuna(3) + "\n";
    return texto;
}

} // namespace sisrep::test
