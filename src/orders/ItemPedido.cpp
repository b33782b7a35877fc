/*
 * Fills the value columns of an order row from a calculator that has already been priced. Unit
 * prices fall back from the promotional price to the table price. The term surcharge is a
 * percentage of each part's value, and taxes come from the invoiced part only. The product's
 * table, promotion and price identifiers are copied unchanged.
 */
#include "orders/ItemPedido.h"

#include "common/Arredondamento.h"

namespace sisrep {

void PreencheValoresItem(ItemPedido& item, const TDadosItemPedido& calculadora,
                         const DadosProdutoPedido& produto, const ContextoPedido& contexto) {
    const TDadosItemPedido& c = calculadora;
    item.QUANTIDADE = c.Quantidade();
    // A promotional price above 0 wins over the table price; 0 or below counts as none, for the OS
    // price too.
    item.VALORUNITARIO = c.ValorPromocao() > 0 ? c.ValorPromocao() : c.ValorTabela();
    item.VALORUNITARIO_NF = item.VALORUNITARIO;
    item.VALORUNITARIO_OS = c.ValorPromocaoOS() > 0 ? c.ValorPromocaoOS() : c.ValorTabelaOS();
    item.VALORLIQUIDO = c.VlrLiq();
    item.QUANTIDADENF = c.QtdeNF();
    item.VALORNF = c.VlrNF();
    item.QUANTIDADEOS = c.QtdeOS();
    item.VALOROS = c.VlrOS();
    // Acrescimo is a percentage: a VlrNF of 200 with Acrescimo 1.5 gives R(200 × 1.5 / 100, 4) =
    // 3.
    item.DESPESANF = Arredonda(c.VlrNF() * contexto.Acrescimo / 100, 4);
    item.DESPESAOS = Arredonda(c.VlrOS() * contexto.Acrescimo / 100, 4);

    item.IPI = 0;
    item.ST = 0;
    // Only the invoiced part carries taxes.
    if (c.VlrNF() > 0 && c.QtdeNF() > 0) {
        // The surcharge is part of the tax base, so ST and IPI are figured on the value the
        // customer actually pays per unit, then scaled.
        const double base = c.VlrNF() + item.DESPESANF;
        const double st = CalculaST(produto.Fiscal, contexto.Perfil, contexto.Empresa, base);
        const double ipi = contexto.Perfil.CalculaIPICliente ? produto.Fiscal.IPI / 100 * base : 0;
        item.ST = Arredonda(st * c.QtdeNF(), 2);
        item.IPI = Arredonda(ipi * c.QtdeNF(), 2);
    }

    item.IDTABELA = produto.IDTABELA;
    item.IDPROMOCAO = produto.IDPROMOCAO;
    item.DESCONTOAVULSO = produto.DESCONTOAVULSO;
    item.TABELAPEDIDO = produto.PRECO;
}

} // namespace sisrep
