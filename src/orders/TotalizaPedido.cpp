/*
 * Computes an order's totals from its item rows and writes them back. LeItensTotalizacao reads the
 * items and CalculaTotaisPedido sums them and builds the screen's text lines. GravaTotaisPedido
 * deletes the items without a unit price and updates TB_PEDIDO. TotalizaPedido runs the read, the
 * calculation and the write under one PontoSalvamento.
 */
#include "orders/TotalizaPedido.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"
#include "orders/PontoSalvamento.h"

namespace sisrep {

TotaisPedido CalculaTotaisPedido(const std::vector<ItemTotalizacao>& itens, const OpcoesTotalizacao& opcoes) {
    TotaisPedido t;
    for (const ItemTotalizacao& item : itens) {
        // Items with unit value 0 stay out of every sum. GravaTotaisPedido deletes exactly these
        // rows, so the count matches what remains stored.
        if (item.VALORUNITARIO == 0)
            continue;
        ++t.Itens;
        t.Total += item.QUANTIDADENF * item.VALORNF + item.QUANTIDADEOS * item.VALOROS;
        t.Pecas += item.QUANTIDADE;
        t.Peso += item.QUANTIDADE * item.PESO;
        t.Despesas += item.QUANTIDADENF * item.DESPESANF + item.QUANTIDADEOS * item.DESPESAOS;
        t.IPITotal += item.IPI;
        t.STTotal += item.ST;
    }

    // Freight is set before the empty check, so an order without priced items still reports it,
    // but it gets no ValorPedido.
    t.Frete = opcoes.RegraFrete && opcoes.UsaFrete ? opcoes.ValorFrete : 0;
    if (t.Itens == 0) {
        t.Total = 0;
        t.Despesas = 0;
        t.LinhaTotal = "Total do Pedido: R$";
        t.LinhaTotalImposto = "Total do Pedido C/ Imposto: R$";
        return t;
    }
    // Each part is rounded to 2 places before adding. Total 99.996 with no freight gives 100.00.
    // Expenses 0.5 then give 100.5, and IPI 3.333 with ST 0 gives 103.83 with tax.
    const double base = Arredonda(t.Total + t.Frete, 2);
    t.ValorPedido = base + Arredonda(t.Despesas, 2);
    t.ValorComImposto = t.ValorPedido + Arredonda(t.IPITotal, 2) + Arredonda(t.STTotal, 2);
    t.LinhaTotal = "Total do Pedido: R$ " + FormataBR(t.ValorPedido);
    t.LinhaTotalImposto = "Total do Pedido C/ Imposto: R$ " + FormataBR(t.ValorComImposto);
    // "Item" is used only for exactly one item. "Peça" covers any piece count up to 1, fractions
    // included.
    t.LinhaItens = std::to_string(t.Itens) + (t.Itens == 1 ? " Item " : " Itens ") + " / " +
                   FormataBR(t.Pecas, 0) + (t.Pecas <= 1 ? " Peça" : " Peças");
    t.LinhaPeso = "Peso Total: " + FormataBR(t.Peso, 3) + " KG";
    return t;
}

std::vector<ItemTotalizacao> LeItensTotalizacao(Conexao& conexao, std::int64_t idPedido) {
    Comando consulta = conexao.Prepara(
        "SELECT COALESCE(I.VALORUNITARIO,0), COALESCE(I.QUANTIDADE,0), COALESCE(I.QUANTIDADENF,0),"
        " COALESCE(I.VALORNF,0), COALESCE(I.DESPESANF,0), COALESCE(I.QUANTIDADEOS,0), COALESCE(I.VALOROS,0),"
        " COALESCE(I.DESPESAOS,0), COALESCE(I.IPI,0), COALESCE(I.ST,0),"
        " COALESCE((SELECT P.PESO FROM TB_PRODUTO P WHERE P.CODIGO = I.CODIGOPRODUTO LIMIT 1),0)"
        " FROM TB_ITENS_PEDIDO I WHERE (I.IDPEDIDO = :IDPEDIDO) ORDER BY I.IDITENSPEDIDO");
    consulta.Inteiro(":IDPEDIDO", idPedido);
    std::vector<ItemTotalizacao> itens;
    while (consulta.Proxima()) {
        ItemTotalizacao item;
        int coluna = 0;
        // The pointers follow the SELECT's column order, so a column added to one list must be
        // added to the other at the same position.
        for (double* campo :
             {&item.VALORUNITARIO, &item.QUANTIDADE, &item.QUANTIDADENF, &item.VALORNF, &item.DESPESANF,
              &item.QUANTIDADEOS, &item.VALOROS, &item.DESPESAOS, &item.IPI, &item.ST, &item.PESO})
            *campo = consulta.RealColuna(coluna++);
        itens.push_back(item);
    }
    return itens;
}

TotaisPedido CalculaTotaisPedido(Conexao& conexao, std::int64_t idPedido, const OpcoesTotalizacao& opcoes) {
    return CalculaTotaisPedido(LeItensTotalizacao(conexao, idPedido), opcoes);
}

void GravaTotaisPedido(Conexao& conexao, std::int64_t idPedido, const TotaisPedido& totais,
                       const OpcoesTotalizacao& opcoes) {
    // Both statements run before Confirma. An exception in between leaves the savepoint
    // unconfirmed.
    PontoSalvamento ponto(conexao);
    Comando remove = conexao.Prepara(
        "DELETE FROM TB_ITENS_PEDIDO WHERE (IDPEDIDO = :IDPEDIDO) AND (COALESCE(VALORUNITARIO,0) = 0)");
    remove.Inteiro(":IDPEDIDO", idPedido);
    remove.Executa();

    // VALOR receives the unrounded product sum, without freight or expenses. VALORFRETE is written
    // only with GravaFrete, otherwise the stored freight stays.
    Comando grava =
        conexao.Prepara(std::string("UPDATE TB_PEDIDO SET VALOR = :TOTAL, ") +
                        (opcoes.GravaFrete ? "VALORFRETE = :VALORFRETE, " : "") +
                        "DESPESAS = :DESPESAS, ATUALIZACAO = :ATUALIZACAO WHERE (IDPEDIDO = :IDPEDIDO)");
    grava.Real(":TOTAL", totais.Total)
        .Real(":DESPESAS", totais.Despesas)
        .Texto(":ATUALIZACAO", opcoes.DataAtualizacao);
    if (opcoes.GravaFrete)
        grava.Real(":VALORFRETE", totais.Frete);
    grava.Inteiro(":IDPEDIDO", idPedido);
    grava.Executa();
    ponto.Confirma();
}

TotaisPedido TotalizaPedido(Conexao& conexao, std::int64_t idPedido, const OpcoesTotalizacao& opcoes) {
    PontoSalvamento ponto(conexao);
    // Totals are computed before the zero-price rows are deleted. The calculation already skips
    // those rows, so the stored totals match the remaining items.
    const TotaisPedido totais = CalculaTotaisPedido(conexao, idPedido, opcoes);
    GravaTotaisPedido(conexao, idPedido, totais, opcoes);
    ponto.Confirma();
    return totais;
}

} // namespace sisrep
