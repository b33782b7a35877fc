/*
 * Creates the items index on IDPEDIDO; IF NOT EXISTS makes reruns no-ops.
 */
#include "orders/IndicesPedidos.h"

#include "database/Conexao.h"

namespace sisrep {

void CriaIndicesPedidos(Conexao& conexao) {
    conexao.Executa("CREATE INDEX IF NOT EXISTS IDX_ITENS_PEDIDO_PEDIDO ON TB_ITENS_PEDIDO (IDPEDIDO)");
}

} // namespace sisrep
