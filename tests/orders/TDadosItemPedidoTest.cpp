#include "orders/TDadosItemPedido.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace sisrep {
namespace {

// The calculator as the order screen fills it, for one price on both parts.
TDadosItemPedido Calcula(const std::string& codFat, double quantidade, double preco, double promocao,
                         TDesconto descontos, double embalagem = 1, bool descontoPromocao = false,
                         double avista = 0, double adicionalUF = 0) {
    return TDadosItemPedido(codFat, descontos, quantidade, preco, promocao, preco, promocao, descontos, 2,
                            descontoPromocao, avista, embalagem, 2, 4, adicionalUF);
}

struct CasoDivisao {
    std::string codFat;
    double quantidade, embalagem, preco;
    double qtdeNF, vlrNF, qtdeOS, vlrOS, vlrLiq;
};

TEST(TDadosItemPedido, DivideAsPartesPeloCodigoDeFaturamento) {
    const std::vector<CasoDivisao> casos{
        {"10000", 10, 1, 100, 10, 100, 0, 0, 100},
        {"00000", 10, 1, 100, 0, 0, 10, 100, 100},
        {"06040", 10, 1, 100, 6, 100, 4, 100, 100},
        // A fractional packaging keeps two decimals in the split.
        {"06040", 5, 0.5, 100, 3, 100, 2, 100, 100},
        {"06040", 2.5, 0.5, 100, 1.5, 100, 1, 100, 100},
        // A whole packaging splits into whole pieces: 60 % of 7 is 4.2 → 4.
        {"06040", 7, 6, 10, 4, 10, 3, 10, 10},
        // By value both parts carry the whole quantity.
        {"15050", 3, 1, 100, 3, 50, 3, 50, 100},
        {"17030", 1, 1, 9.99, 1, 6.99, 1, 3, 9.99},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.codFat + " quantidade " + std::to_string(c.quantidade));
        const auto calc = Calcula(c.codFat, c.quantidade, c.preco, 0, {0}, c.embalagem);
        EXPECT_DOUBLE_EQ(calc.QtdeNF(), c.qtdeNF);
        EXPECT_DOUBLE_EQ(calc.VlrNF(), c.vlrNF);
        EXPECT_DOUBLE_EQ(calc.QtdeOS(), c.qtdeOS);
        EXPECT_DOUBLE_EQ(calc.VlrOS(), c.vlrOS);
        EXPECT_NEAR(calc.VlrLiq(), c.vlrLiq, 1e-9);
    }
}

TEST(TDadosItemPedido, SplitPorValorComPrecoOSDiferenteArredondaCadaParte) {
    // NF 70 % of 10.01 = 7.007 → 7.01; OS 30 % of 8.33 = 2.499 → 2.50.
    TDadosItemPedido calc("17030", {0}, 2, 10.01, 0, 8.33, 0, {0}, 2, false, 0, 1, 2, 4, 0);
    EXPECT_DOUBLE_EQ(calc.VlrNF(), 7.01);
    EXPECT_DOUBLE_EQ(calc.VlrOS(), 2.5);
}

TEST(TDadosItemPedido, DescontosEmCadeiaArredondamACadaPasso) {
    // 1.15 − 10 % = 1.035 → 1.04 (although the double lies below the half), − 10 % = 0.936 → 0.94.
    EXPECT_DOUBLE_EQ(Calcula("10000", 1, 1.15, 0, {10, 10}).VlrNF(), 0.94);
    EXPECT_DOUBLE_EQ(Calcula("10000", 1, 1.15, 0, {19}).VlrNF(), 0.93);
}

TEST(TDadosItemPedido, PromocaoIgnoraDescontoMasNaoAcrescimo) {
    // Promotional price 50: the 10 is skipped, the −5 (a surcharge) applies: 52.50.
    EXPECT_DOUBLE_EQ(Calcula("10000", 1, 80, 50, {10, -5}).VlrNF(), 52.5);
    // With discounts on promotions both apply: 45.00 then 47.25.
    EXPECT_DOUBLE_EQ(Calcula("10000", 1, 80, 50, {10, -5}, 1, true).VlrNF(), 47.25);
}

TEST(TDadosItemPedido, AdicionalDoEstadoEAVistaVemDepoisDosDescontos) {
    // 200 − 10 % = 180; state step 2.5 % → 175.50; cash 3 % → 170.235 → 170.24, on both parts.
    const auto calc = Calcula("06040", 10, 200, 0, {10}, 1, false, 3, 2.5);
    EXPECT_DOUBLE_EQ(calc.VlrNF(), 170.24);
    EXPECT_DOUBLE_EQ(calc.VlrOS(), 170.24);
    // The surcharge and the cash discount apply to a promotional price too.
    EXPECT_DOUBLE_EQ(Calcula("10000", 1, 80, 50, {10}, 1, false, 3, 2.5).VlrNF(), 47.29);
}

TEST(TDadosItemPedido, ValorUnitarioFicaComQuatroDecimaisQuandoArredondamentoEhMaior) {
    TDadosItemPedido calc("10000", {3.3333}, 1, 12.3456789, 0, 0, 0, {0}, 6, false, 0, 1, 2, 4, 0);
    // 12.3456789 less 3.3333 % = 11.93416038… → 11.934160 at 6 decimals → 11.9342 at 4.
    EXPECT_DOUBLE_EQ(calc.VlrNF(), 11.9342);
}

TEST(TDadosItemPedido, QuantidadeZeroNuncaDaValorInfinitoOuNaN) {
    for (const double quantidade : {0.0, -0.0, double(NAN), double(INFINITY)}) {
        const auto calc = Calcula("06040", quantidade, 10, 0, {0});
        EXPECT_EQ(calc.VlrLiq(), 0) << quantidade;
        EXPECT_TRUE(std::isfinite(calc.VlrNF()));
    }
}

TEST(TDadosItemPedido, CadaSetterRecalcula) {
    TDadosItemPedido calc;
    calc.SetValorTabela(100);
    EXPECT_DOUBLE_EQ(calc.VlrNF(), 100);
    calc.SetDescontoAdicionalUF(10);
    EXPECT_DOUBLE_EQ(calc.VlrNF(), 90);
    calc.SetQuantidade(4);
    calc.SetCodFat("05050");
    EXPECT_DOUBLE_EQ(calc.QtdeNF(), 2);
    EXPECT_DOUBLE_EQ(calc.VlrLiq(), 45); // the OS part has no price: (2 × 90 + 2 × 0) ÷ 4
}

} // namespace
} // namespace sisrep
