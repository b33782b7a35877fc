#include "customers/IndicesClientes.h"

#include "database/Conexao.h"

namespace sisrep {

void CriaIndicesClientes(Conexao& conexao) {
    // Without them every search builds a temporary index over all open documents first.
    conexao.Executa("CREATE INDEX IF NOT EXISTS IDX_DOCUMENTOS_ABERTOS_CLIENTE "
                    "ON TB_DOCUMENTOS_ABERTOS (CODIGOCLIENTE)");
    conexao.Executa("CREATE INDEX IF NOT EXISTS IDX_CLIENTE_CODIGO ON TB_CLIENTE (CODIGO)");
    // The search lists by company name: walked in its order, the first rows need no sort of all.
    conexao.Executa("CREATE INDEX IF NOT EXISTS IDX_CLIENTE_RAZAO ON TB_CLIENTE (RAZAO)");
}

} // namespace sisrep
