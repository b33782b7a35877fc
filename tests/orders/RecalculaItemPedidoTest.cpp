/*
 * Tests the recalculation of a stored order item against the current product and order context,
 * and the positive-quantity check that gates it. Produto builds a product priced at `preco` with
 * per-slot maximum discounts {3, 0, 0, 0, 0, 1, 1}. Armazenado builds a stored item whose first
 * discount set sits in slots 0–6 and whose second set sits in slots 10–16.
 */
#include "orders/RecalculaItemPedido.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sisrep {
namespace {

DadosProdutoPedido Produto(double preco, double promocao = 0) {
    DadosProdutoPedido p;
    p.CODIGO = "X1";
    p.DESCRICAO = "PECA";
    p.PRECO = preco;
    p.PROMOCAO = promocao;
    // Per-slot discount maximums; the first test expects an over-limit default to be replaced slot
    // by slot by these values.
    p.DESCONTOMX = {3, 0, 0, 0, 0, 1, 1};
    p.EMBALAGEM = 1;
    return p;
}

// The fixed keys and item number (11, 5, 4) let the tests check that recalculation keeps them from
// the stored item.
ItemPedido Armazenado(double quantidade, std::array<double, 7> nf, std::array<double, 7> os) {
    ItemPedido item;
    item.IDITENSPEDIDO = 11;
    item.IDPEDIDO = 5;
    item.CODIGOPRODUTO = "X1";
    item.QUANTIDADE = quantidade;
    item.NUMEROITEM = 4;
    for (std::size_t i = 0; i < 7; ++i) {
        item.DESCONTO[i] = nf[i];
        item.DESCONTO[10 + i] = os[i];
    }
    return item;
}

TEST(RecalculaItemPedido, DescontoPadraoAcimaDoMaximoViraOMaximoDoProduto) {
    ContextoPedido c;
    const auto item = RecalculaItemPedido(Armazenado(2, {}, {}), Produto(100), c,
                                          std::array<double, 7>{5, 0, 0, 0, 0, 0, 0});
    // 5 % fails against a maximum of 3 %: slots 1–7 become 3, 0, 0, 0, 0, 1, 1.
    EXPECT_DOUBLE_EQ(item.DESCONTO[0], 3);
    EXPECT_DOUBLE_EQ(item.DESCONTO[5], 1);
    // The second discount set, from slot 10 on, gets the same maximums as the first.
    EXPECT_DOUBLE_EQ(item.DESCONTO[10], 3);
    EXPECT_DOUBLE_EQ(item.VALORNF, 95.07); // 100 → 97 → 96.03 → 95.0697 → 95.07
}

TEST(RecalculaItemPedido, GuardadosValemMenosOsQueAPromocaoIgnora) {
    ContextoPedido c;
    c.CodFat = "06040";
    // Promotion 80 with stored discounts 2 and −4: the positive discounts are dropped and the −4
    // surcharge is kept, so VALORNF is 80 × 1.04 = 83.2, and VALOROS is 80 because slot 10 is
    // cleared.
    auto item = RecalculaItemPedido(Armazenado(10, {2, -4}, {1, 0}), Produto(100, 80), c, std::nullopt);
    EXPECT_DOUBLE_EQ(item.DESCONTO[0], 0);
    EXPECT_DOUBLE_EQ(item.DESCONTO[1], -4);
    EXPECT_DOUBLE_EQ(item.DESCONTO[10], 0);
    EXPECT_DOUBLE_EQ(item.VALORNF, 83.2);
    EXPECT_DOUBLE_EQ(item.VALOROS, 80);
    EXPECT_DOUBLE_EQ(item.PROMOCAOPEDIDO, 80);
    // Quantity, item number and keys are the stored ones.
    EXPECT_DOUBLE_EQ(item.QUANTIDADE, 10);
    EXPECT_EQ(item.NUMEROITEM, 4);
    EXPECT_EQ(item.IDITENSPEDIDO, 11);

    // The order without promotions keeps every stored discount and prices from the table.
    c.AplicarPromocao = false;
    item = RecalculaItemPedido(Armazenado(10, {2, -4}, {1, 0}), Produto(100, 80), c, std::nullopt);
    EXPECT_DOUBLE_EQ(item.DESCONTO[0], 2);
    EXPECT_DOUBLE_EQ(item.VALORNF, 101.92); // 98 → 101.92
    // The table price of 100 with the stored 1 % in slot 10 gives 99.
    EXPECT_DOUBLE_EQ(item.VALOROS, 99);
    EXPECT_DOUBLE_EQ(item.PROMOCAOPEDIDO, 0);
}

TEST(RecalculaItemPedido, ProdutoSemPrecoFicaSemValorUnitario) {
    // With a zero price, no derived value becomes infinite or NaN.
    const auto item = RecalculaItemPedido(Armazenado(3, {}, {}), Produto(0), ContextoPedido{}, std::nullopt);
    EXPECT_DOUBLE_EQ(item.VALORUNITARIO, 0);
    EXPECT_TRUE(std::isfinite(item.VALORLIQUIDO));
}

TEST(RecalculaItemPedido, QuantidadeRecalculavelSoPositiva) {
    EXPECT_TRUE(QuantidadeRecalculavel(0.5));
    EXPECT_FALSE(QuantidadeRecalculavel(0));
    EXPECT_FALSE(QuantidadeRecalculavel(-1));
    EXPECT_FALSE(QuantidadeRecalculavel(NAN));
    EXPECT_FALSE(QuantidadeRecalculavel(INFINITY));
}

} // namespace
} // namespace sisrep
