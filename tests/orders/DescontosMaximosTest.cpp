/*
 * Checks two pieces of the discount ceiling. The first is ValidaDescontoMaximo: the typed
 * discounts pass while their combined factor, the product of each (1 − d/100), stays at or above
 * the maximums' combined factor, whatever the slot or order. Negative entries pass as surcharges.
 * The second is MontaDescontosMaximos: it builds an eight-slot ceiling from the product, the
 * customer, the flags and the customer code.
 */
#include "orders/DescontosMaximos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// One table row: the typed discounts, the maximums (the two lists may differ in length), the
// expected verdict, and the reason printed if the row fails.
struct Caso {
    std::vector<double> digitados, maximos;
    bool passa;
    const char* porque;
};

TEST(ValidaDescontoMaximo, ComparaODescontoCombinado) {
    // Worked row: {12} against {10, 5} compares 0.88 with 0.9 × 0.95 = 0.855, so it passes. {10,
    // 10} gives 0.81 and fails.
    const std::vector<Caso> casos{
        {{0, 10, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0}, true, "0.9 ≤ 0.9: the slot does not matter"},
        {{10, 5}, {10, 0, 0, 0, 0}, false, "0.855 < 0.9"},
        {{12}, {10, 5}, true, "0.88 ≥ 0.855"},
        {{10, 10}, {10, 5}, false, "0.81 < 0.855"},
        {{5, 10}, {10, 5}, true, "the same discounts in another order"},
        {{10, 5, 2.5}, {2.5, 10, 5}, true, "three factors in another order"},
        {{10, -20}, {10}, true, "a surcharge is not a discount"},
        {{0.0001}, {0, 0, 0, 0, 0}, false, "no maximum allows nothing"},
        {{0, 0}, {0, 0, 0, 0, 0}, true, "nothing typed"},
        {{-5}, {}, true, "only a surcharge"},
    };
    // EXPECT rather than ASSERT, so every row is checked and each failing row prints its own
    // reason.
    for (const auto& c : casos)
        EXPECT_EQ(ValidaDescontoMaximo(c.digitados, c.maximos), c.passa) << c.porque;
}

TEST(MontaDescontosMaximos, DescontosDoClienteSoComAsFlagsEOCliente) {
    // Product, customer DESCONTO and customer DESCONTO_OS use distinct numbers, so each expected
    // slot shows which source it came from.
    DadosProdutoPedido produto;
    produto.DESCONTOMX = {10, 9, 8, 7, 6, 5, 4};
    produto.DESCONTO_GRUPO = 3;
    produto.DESCONTOCLIENTE = "S";
    DescontosCliente cliente;
    cliente.DESCONTO = {20, 19, 18, 17, 16, 15, 14};
    cliente.DESCONTO_OS = {30, 29, 28, 27, 26, 25, 24};

    using L = std::array<double, 8>;
    // The order entry: every flag off.
    EXPECT_EQ(DescontosMaximosProduto(produto), (L{10, 9, 8, 7, 6, 0, 0, 0}));
    // Customer DESCONTO fills slots 1–7, and the product's group discount 3 lands in slot 8 only
    // with the last flag set.
    EXPECT_EQ(MontaDescontosMaximos(produto, cliente, true, false, true, true, 101),
              (L{20, 19, 18, 17, 16, 15, 14, 3}));
    // With the second flag, slots 1–5 come from DESCONTO_OS while slots 6–7 stay with DESCONTO.
    EXPECT_EQ(MontaDescontosMaximos(produto, cliente, true, true, true, false, 101),
              (L{30, 29, 28, 27, 26, 15, 14, 0}));
    // Customer discounts only for slots 6–7 without the slots-1-to-5 flag.
    EXPECT_EQ(MontaDescontosMaximos(produto, cliente, true, false, false, false, 101),
              (L{10, 9, 8, 7, 6, 15, 14, 0}));
    // No customer code, or a product that refuses customer discounts: the product's maximums.
    EXPECT_EQ(MontaDescontosMaximos(produto, cliente, true, false, true, false, 0),
              (L{10, 9, 8, 7, 6, 0, 0, 0}));
    // With "N" the customer is ignored even with a customer code, and slots 6–7 fall to zero.
    produto.DESCONTOCLIENTE = "N";
    EXPECT_EQ(MontaDescontosMaximos(produto, cliente, true, false, true, false, 101),
              (L{10, 9, 8, 7, 6, 0, 0, 0}));
}

} // namespace
} // namespace sisrep
