/*
 * Reprices a stored order item with the product's current data and the order's context. It
 * rebuilds the invoiced (NF) and other (OS) discount lists, the cash discount and the state
 * surcharge, and hands them to TDadosItemPedido. PreencheValoresItem then writes the results into
 * a copy of the item, and the discount slots are stored last.
 */
#include "orders/RecalculaItemPedido.h"

#include "orders/CodigoFaturamento.h"
#include "orders/DescontosMaximos.h"

#include <cmath>
#include <vector>

namespace sisrep {

bool QuantidadeRecalculavel(double quantidade) {
    return std::isfinite(quantidade) && quantidade > 0;
}

ItemPedido RecalculaItemPedido(const ItemPedido& armazenado, const DadosProdutoPedido& produto,
                               const ContextoPedido& contexto,
                               const std::optional<std::array<double, 7>>& padrao) {
    // The promotional price counts only when the order applies promotions; otherwise it is 0.
    const double promocao = contexto.AplicarPromocao ? produto.PROMOCAO : 0;
    const auto maximos = DescontosMaximosProduto(produto);

    // Slots 1–7 typed, 8 the sleeve (always 0 here), 9 unused.
    auto montaLista = [&](std::size_t primeiro) {
        TDesconto lista(9, 0.0);
        for (std::size_t i = 0; i < 7; ++i) {
            // A given padrao replaces the seven stored discounts of both lists.
            if (padrao) {
                lista[i] = (*padrao)[i];
            } else {
                const double d = armazenado.DESCONTO[primeiro + i];
                // A stored discount becomes 0 only on a promotional product when promotions apply
                // and discounts may not reach them; a negative discount is always kept.
                const bool mantem =
                    produto.PROMOCAO == 0 || contexto.DescontoPromocao || d < 0 || !contexto.AplicarPromocao;
                lista[i] = mantem ? d : 0;
            }
        }
        // When any of the seven discounts breaks the product's maximums, all seven are replaced by
        // DESCONTOMX.
        if (!ValidaDescontoMaximo(lista, {maximos.begin(), maximos.end()}))
            for (std::size_t i = 0; i < 7; ++i)
                lista[i] = produto.DESCONTOMX[i];
        lista[7] = 0;
        return lista;
    };
    const TDesconto listaNF = montaLista(0);
    // The OS discounts are read from the stored slots 10–16.
    const TDesconto listaOS = montaLista(10);

    const double avista = produto.DESCONTOAV != "N" ? contexto.DescontoAvista : 0;
    const double adicionalItem = produto.ADICIONAL_ESTADO != "N" ? contexto.AdicionalEstado : 0;
    const double adicional = !contexto.AplicarPromocao || produto.PROMOCAO == 0 ? adicionalItem : 0;

    // An invalid billing code falls back to "10000".
    TDadosItemPedido calculadora(ValidaCodigoFaturamento(contexto.CodFat) ? contexto.CodFat : "10000",
                                 listaNF, armazenado.QUANTIDADE, produto.PRECO, promocao, produto.PRECO,
                                 promocao, listaOS, contexto.DecimaisArred, contexto.DescontoPromocao, avista,
                                 produto.EMBALAGEM, 2, 4, adicional);

    ItemPedido item = armazenado;
    PreencheValoresItem(item, calculadora, produto, contexto);
    for (std::size_t i = 0; i < 7; ++i) {
        item.DESCONTO[i] = listaNF[i];
        item.DESCONTO[10 + i] = listaOS[i];
    }
    // Slots 7 and 17 keep the cash discount; slots 8 and 18 zero the sleeve in both halves.
    item.DESCONTO[7] = item.DESCONTO[17] = avista;
    item.DESCONTO[8] = item.DESCONTO[18] = 0;
    // The surcharge actually applied, as the entry stores it: none on a promotional price.
    item.DESCONTO[9] = item.DESCONTO[19] = adicional;
    // PROMOCAOPEDIDO records the promotional price actually used, 0 when promotions were not
    // applied.
    item.PROMOCAOPEDIDO = promocao;
    return item;
}

} // namespace sisrep
