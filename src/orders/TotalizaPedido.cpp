#include "orders/TotalizaPedido.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "orders/PontoSalvamento.h"

namespace sisrep {

TotaisPedido TotalizaPedido(Conexao& conexao, std::int64_t idPedido, const OpcoesTotalizacao& opcoes) {
    PontoSalvamento ponto(conexao);
    Comando remove = conexao.Prepara(
        "DELETE FROM TB_ITENS_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO) AND (COALESCE(VALORUNITARIO,0) = 0)");
    remove.Inteiro(":IDPEDIDO", idPedido);
    remove.Executa();

    TotaisPedido t;
    Comando soma = conexao.Prepara(
        "SELECT COUNT(*) ITENS,"
        " COALESCE(SUM(I.QUANTIDADENF*I.VALORNF + I.QUANTIDADEOS*I.VALOROS),0) TOTAL,"
        " COALESCE(SUM(I.QUANTIDADE),0) PECAS,"
        " COALESCE(SUM(I.QUANTIDADE*COALESCE((SELECT P.PESO FROM TB_PRODUTO P WHERE P.CODIGO = "
        "I.CODIGOPRODUTO"
        " LIMIT 1),0)),0) PESO,"
        " COALESCE(SUM(I.QUANTIDADENF*I.DESPESANF + I.QUANTIDADEOS*I.DESPESAOS),0) DESPESAS,"
        " COALESCE(SUM(COALESCE(I.IPI,0)),0) IPITOTAL, COALESCE(SUM(COALESCE(I.ST,0)),0) STTOTAL"
        " FROM TB_ITENS_PEDIDO I WHERE (I.IDPEDIDO = :IDPEDIDO)");
    soma.Inteiro(":IDPEDIDO", idPedido);
    if (soma.Proxima()) {
        t.Itens = soma.InteiroColuna(0);
        t.Total = soma.RealColuna(1);
        t.Pecas = soma.RealColuna(2);
        t.Peso = soma.RealColuna(3);
        t.Despesas = soma.RealColuna(4);
        t.IPITotal = soma.RealColuna(5);
        t.STTotal = soma.RealColuna(6);
    }

    t.Frete = opcoes.RegraFrete && opcoes.UsaFrete ? opcoes.ValorFrete : 0;
    if (t.Itens == 0) {
        t.Total = 0;
        t.Despesas = 0;
        t.LinhaTotal = "Total do Pedido: R$";
        t.LinhaTotalImposto = "Total do Pedido C/ Imposto: R$";
    } else {
        const double base = Arredonda(t.Total + t.Frete, 2);
        t.ValorPedido = base + Arredonda(t.Despesas, 2);
        t.ValorComImposto = t.ValorPedido + Arredonda(t.IPITotal, 2) + Arredonda(t.STTotal, 2);
        t.LinhaTotal = "Total do Pedido: R$ " + FormataBR(t.ValorPedido);
        t.LinhaTotalImposto = "Total do Pedido C/ Imposto: R$ " + FormataBR(t.ValorComImposto);
        t.LinhaItens = std::to_string(t.Itens) + (t.Itens == 1 ? " Item " : " Itens ") + " / " +
                       FormataBR(t.Pecas, 0) + (t.Pecas <= 1 ? " Peça" : " Peças");
        t.LinhaPeso = "Peso Total: " + FormataBR(t.Peso, 3) + " KG";
    }

    Comando grava =
        conexao.Prepara(std::string("UPDATE TB_PEDIDO SET VALOR = :TOTAL, ") +
                        (opcoes.GravaFrete ? "VALORFRETE = :VALORFRETE, " : "") +
                        "DESPESAS = :DESPESAS, ATUALIZACAO = :ATUALIZACAO WHERE (IDPEDIDO = :IDPEDIDO)");
    grava.Real(":TOTAL", t.Total).Real(":DESPESAS", t.Despesas).Texto(":ATUALIZACAO", opcoes.DataAtualizacao);
    if (opcoes.GravaFrete)
        grava.Real(":VALORFRETE", t.Frete);
    grava.Inteiro(":IDPEDIDO", idPedido);
    grava.Executa();
    ponto.Confirma();
    return t;
}

} // namespace sisrep
