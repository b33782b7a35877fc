/*
 * Creates the index of TB_PRODUTO by SIMILAR; IF NOT EXISTS lets every later run do nothing.
 */
#include "products/IndicesProdutos.h"

#include "database/Conexao.h"

namespace sisrep {

void CriaIndicesProdutos(Conexao& conexao) {
    conexao.Executa("CREATE INDEX IF NOT EXISTS IDX_PRODUTO_SIMILAR ON TB_PRODUTO (SIMILAR)");
}

} // namespace sisrep
