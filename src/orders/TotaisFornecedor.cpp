/*
 * Totals one order's items per supplier of their products: item rows, value (QUANTIDADENF×VALORNF
 * + QUANTIDADEOS×VALOROS) and pieces. Items whose product has no TB_PRODUTO row drop out of the
 * inner join.
 */
#include "orders/TotaisFornecedor.h"

namespace sisrep {

std::vector<TotalFornecedor> TotaisPorFornecedor(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara(
        "SELECT COUNT(*) ITENS, COALESCE(SUM((QUANTIDADENF*VALORNF)+(QUANTIDADEOS*VALOROS)),0) TOTAL,"
        " COALESCE(SUM(QUANTIDADE),0) PECAS, TB_PRODUTO.FORNECEDOR FROM TB_ITENS_PEDIDO INNER JOIN "
        "TB_PRODUTO ON"
        " (CODIGOPRODUTO = TB_PRODUTO.CODIGO) WHERE (IDPEDIDO = :IDPEDIDO) GROUP BY TB_PRODUTO.FORNECEDOR");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    std::vector<TotalFornecedor> totais;
    // One line per supplier, in the order the database returns them. An order without items gives
    // an empty list.
    while (consulta.Proxima()) {
        TotalFornecedor t;
        t.ITENS = consulta.InteiroColuna(0);
        t.TOTAL = consulta.RealColuna(1);
        t.PECAS = consulta.RealColuna(2);
        t.FORNECEDOR = consulta.TextoColuna(3);
        totais.push_back(std::move(t));
    }
    return totais;
}

} // namespace sisrep
