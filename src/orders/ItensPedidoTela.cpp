#include "orders/ItensPedidoTela.h"

#include "common/Formatacao.h"

namespace sisrep {

std::vector<LinhaItemPedido> ConsultaItensPedido(Conexao& conexao, std::int64_t idPedido,
                                                 std::int64_t codigoCliente, bool aplicarPromocao) {
    // One catalogue row per code: a repeated code in the catalogue must not repeat an item.
    Comando consulta = conexao.Prepara(
        "SELECT I.IDITENSPEDIDO, COALESCE(I.NUMEROITEM,0), I.CODIGOPRODUTO,"
        " COALESCE(P.DESCRICAO,'') || '-' || COALESCE(P.APLICACAO,''), COALESCE(I.QUANTIDADE,0),"
        " COALESCE(I.VALORUNITARIO,0),"
        " COALESCE(I.VALORLIQUIDO,0), COALESCE(I.QUANTIDADENF,0) * COALESCE(I.DESPESANF,0) +"
        " COALESCE(I.QUANTIDADEOS,0) * COALESCE(I.DESPESAOS,0), COALESCE(I.DESPESANF,0) + "
        "COALESCE(I.DESPESAOS,0),"
        " COALESCE(I.IPI,0), COALESCE(I.ST,0), I.DESCONTO01, I.DESCONTO02, I.DESCONTO03, I.DESCONTO04,"
        " I.DESCONTO05, I.DESCONTO06, I.DESCONTO07, COALESCE(P.PROMOCAO,0), COALESCE(P.PESO,0), P.FORNECEDOR,"
        " P.NEGOCIADO, (SELECT C.CODPRODCLIN FROM TB_CONVCLIENTEPROD C WHERE C.CODPROD = I.CODIGOPRODUTO"
        " AND C.IDCLIENTE = :IDCLIENTE LIMIT 1), P.IMAGEM"
        " FROM TB_ITENS_PEDIDO I"
        " LEFT JOIN TB_PRODUTO P ON P.IDPRODUTO = (SELECT MIN(P2.IDPRODUTO) FROM TB_PRODUTO P2"
        " WHERE P2.CODIGO = I.CODIGOPRODUTO)"
        " WHERE (I.IDPEDIDO = :IDPEDIDO) ORDER BY I.IDITENSPEDIDO");
    consulta.Inteiro(":IDPEDIDO", idPedido).Real(":IDCLIENTE", static_cast<double>(codigoCliente));
    std::vector<LinhaItemPedido> linhas;
    while (consulta.Proxima()) {
        LinhaItemPedido l;
        int i = 0;
        l.IDITENSPEDIDO = consulta.InteiroColuna(i++);
        l.NUMEROITEM = consulta.InteiroColuna(i++);
        l.CODIGOPRODUTO = consulta.TextoColuna(i++);
        l.DESCRICAO = consulta.TextoColuna(i++);
        l.QUANTIDADE = consulta.RealColuna(i++);
        l.VALORUNITARIO = consulta.RealColuna(i++);
        l.VALORLIQUIDO = consulta.RealColuna(i++);
        const double despesas = consulta.RealColuna(i++);
        const double despesaUnidade = consulta.RealColuna(i++);
        // The term surcharge per unit weighs each part by its own quantity, as the order total does:
        // a split by quantity puts each unit in one part only, a split by value in both.
        l.VALORLIQUIDO += l.QUANTIDADE > 0 ? despesas / l.QUANTIDADE : despesaUnidade;
        l.IPI = consulta.RealColuna(i++);
        l.ST = consulta.RealColuna(i++);
        for (double& d : l.DESCONTO)
            d = consulta.RealColuna(i++);
        l.PROMOCAO = consulta.RealColuna(i++);
        l.PESO = consulta.RealColuna(i++);
        l.FORNECEDOR = consulta.TextoColuna(i++);
        l.NEGOCIADO = consulta.TextoColuna(i++);
        l.CODPRODCLIN = consulta.TextoColuna(i++);
        l.IMAGEM = consulta.TextoColuna(i++);

        l.EstaEmPromocao = l.PROMOCAO > 0 && aplicarPromocao;
        l.PesoTotal = l.QUANTIDADE * l.PESO;
        l.ValorTotal = l.QUANTIDADE * l.VALORLIQUIDO;
        // A stored quantity of 0 would divide by zero: its taxes are then shown per item.
        l.UnitarioST = l.VALORLIQUIDO + (l.QUANTIDADE > 0 ? (l.ST + l.IPI) / l.QUANTIDADE : l.ST + l.IPI);
        l.TotalST = l.ValorTotal + l.ST + l.IPI;
        l.Descontos = FormataValor(4, false, false, l.DESCONTO[0]) + "+" +
                      FormataValor(4, false, false, l.DESCONTO[1]) + "+" +
                      FormataValor(4, false, false, l.DESCONTO[2]);
        linhas.push_back(std::move(l));
    }
    return linhas;
}

} // namespace sisrep
