/*
 * Prices an item as it is entered. CalculaPrecoProduto loads the calculator with the product and
 * the order context. The two price functions then read the calculator back, adding the term
 * surcharge and then ST and IPI, so CalculaPrecoProduto must run before either of them.
 */
#include "orders/CalculaPrecoProduto.h"

#include "common/Arredondamento.h"
#include "orders/CodigoFaturamento.h"

#include <cmath>

namespace sisrep {

void CalculaPrecoProduto(TDadosItemPedido& calculadora, const DadosProdutoPedido& produto,
                         const ContextoPedido& contexto, double quantidade,
                         const std::array<double, 7>& descontos) {
    const bool valeCodigo = ValidaCodigoFaturamento(contexto.CodFat);
    const double promocao = contexto.AplicarPromocao ? produto.PROMOCAO : 0;
    const double manga = produto.DESCONTOMANGA == "S" ? contexto.DescontoManga : 0;
    // The sleeve discount is appended as an eighth entry after the seven typed ones. The same list
    // is passed for both discount arguments below.
    TDesconto lista(descontos.begin(), descontos.end());
    lista.push_back(manga);
    const bool vendidoEmPromocao = produto.PROMOCAO > 0 && contexto.AplicarPromocao;
    // A product with PROMOCAO 5 under "Aplicar Promoção" gets no state surcharge even when
    // AdicionalUF is set. An empty ADICIONAL_ESTADO still allows it; only "N" refuses it.
    const double adicional = contexto.AdicionalUF && !vendidoEmPromocao && produto.ADICIONAL_ESTADO != "N"
                                 ? contexto.AdicionalEstado
                                 : 0;
    // A quantity that is 0, negative, NaN or infinite is passed as 1. PRECO and the promotion are
    // each passed twice.
    calculadora.SetValores(valeCodigo ? contexto.CodFat : "10000", lista,
                           quantidade > 0 && std::isfinite(quantidade) ? quantidade : 1, produto.PRECO,
                           promocao, produto.PRECO, promocao, lista, contexto.DecimaisArred,
                           contexto.DescontoPromocao, produto.DESCONTOAV == "N" ? 0 : contexto.DescontoAvista,
                           produto.EMBALAGEM, 2, 4, adicional);
}

double PrecoLiquidoExibido(const TDadosItemPedido& calculadora, const ContextoPedido& contexto) {
    const double liquido = calculadora.VlrLiq();
    return Arredonda(liquido + Arredonda(liquido * contexto.Acrescimo / 100, 4), 4);
}

double PrecoLiquidoComImpostos(const TDadosItemPedido& calculadora, const DadosProdutoPedido& produto,
                               const ContextoPedido& contexto) {
    // The negated comparison also treats a NaN net price as 0.
    if (!(calculadora.VlrLiq() > 0))
        return 0;
    // The net price as shown, the term's surcharge included: the price with taxes adds the taxes to
    // it, as the item grid and the order's totals do, and is never below it.
    const double liquido = PrecoLiquidoExibido(calculadora, contexto);
    const double vlrNF = calculadora.VlrNF();
    if (!(vlrNF > 0))
        return liquido;
    // With VlrNF 100 and a 2% surcharge the base is 102, so a 10% IPI adds 10.2. CalculaST gets
    // the same base as its `precoBase`.
    const double base = vlrNF + Arredonda(vlrNF * contexto.Acrescimo / 100, 4);
    const double st = CalculaST(produto.Fiscal, contexto.Perfil, contexto.Empresa, base);
    const double ipi = contexto.Perfil.CalculaIPICliente ? produto.Fiscal.IPI / 100 * base : 0;
    return liquido + st + ipi;
}

} // namespace sisrep
