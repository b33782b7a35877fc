/*
 * Tests MontaItemPedido. It turns an order entry (product, quantity, up to seven discounts) and an
 * order context into an ItemPedido row holding unit prices, invoiced and uninvoiced parts, IPI, ST
 * and a discount array. When the input is refused, it throws ErroItemPedido carrying a message and
 * the field at fault. Contexto, Produto and Entrada build one wholesale customer in MG and one
 * product with table price 100, and each test changes one field or flag and checks the resulting
 * columns. The last test covers CalculaPrecoProduto and the two prices it lets a screen show.
 */
#include "orders/MontaItemPedido.h"

#include "orders/CalculaPrecoProduto.h"
#include "orders/ErroItemPedido.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace sisrep {
namespace {

// A company customer in MG under a state rule with ST: 12 % own ICMS, 18 % internal, 40 % margin.
ContextoPedido Contexto() {
    ContextoPedido c;
    c.CodFat = "10000";
    c.Perfil.ClasseCliente = TClasseCliente::ATACADO;
    c.Perfil.TipoCliente = "J";
    c.Perfil.UFCliente = "MG";
    c.Empresa = {"DISTRIBUICAO", "SP"};
    return c;
}

// Table price 100, with maximum discounts of 10 % and 5 % in the first two slots; the rejection
// cases below depend on these two maximums.
DadosProdutoPedido Produto() {
    DadosProdutoPedido p;
    p.CODIGO = "ABC123";
    p.DESCRICAO = "FILTRO DE OLEO";
    p.PRECO = 100;
    p.DESCONTOMX = {10, 5, 0, 0, 0, 0, 0};
    p.EMBALAGEM = 1;
    p.IDTABELA = 4;
    p.IDPROMOCAO = 9;
    p.DESCONTOAVULSO = 1.5;
    p.Fiscal.CALCULA_ST = "S";
    p.Fiscal.ORIGEM = "0";
    p.Fiscal.BASEICMS = 100;
    p.Fiscal.IPI = 10;
    // Fiscal values for the ATACADO class, the class Contexto gives the customer; the 12, 18 and
    // 40 used in the tax arithmetic of the tests come from this row.
    p.Fiscal.Estado(TClasseCliente::ATACADO) = {"S", "N", 12, 4, 18, 40, 55, 0};
    return p;
}

// Quantity 2 and no discounts by default; IDPEDIDO 7 and NUMEROITEM 3 are only copied through to
// the row.
EntradaItemPedido Entrada(double quantidade = 2, std::array<double, 7> descontos = {}) {
    EntradaItemPedido e;
    e.IDPEDIDO = 7;
    e.Produto = Produto();
    e.Quantidade = quantidade;
    e.Descontos = descontos;
    e.NUMEROITEM = 3;
    return e;
}

TEST(MontaItemPedido, GravaOsValoresColunaPorColuna) {
    ContextoPedido c = Contexto();
    c.Acrescimo = 2.5;
    // With a 10 % discount and a 2.5 % surcharge, unit values stay per piece: VALORNF is 90 and
    // the surcharge goes to DESPESANF as 2.5 % of 90 = 2.25, not into VALORNF, while IPI and ST
    // below cover both pieces.
    const ItemPedido item = MontaItemPedido(Entrada(2, {10}), c);
    EXPECT_EQ(item.IDPEDIDO, 7);
    EXPECT_EQ(item.CODIGOPRODUTO, "ABC123");
    EXPECT_EQ(item.NUMEROITEM, 3);
    EXPECT_DOUBLE_EQ(item.QUANTIDADE, 2);
    EXPECT_DOUBLE_EQ(item.VALORUNITARIO, 100);
    EXPECT_DOUBLE_EQ(item.VALORUNITARIO_NF, 100);
    EXPECT_DOUBLE_EQ(item.VALORUNITARIO_OS, 100);
    EXPECT_DOUBLE_EQ(item.VALORNF, 90);
    EXPECT_DOUBLE_EQ(item.VALORLIQUIDO, 90);
    EXPECT_DOUBLE_EQ(item.DESPESANF, 2.25);
    EXPECT_DOUBLE_EQ(item.DESPESAOS, 0);
    // Base 92.25: IPI 9.225 per unit → 18.45; ST = (92.25 + 9.225) × 1.4 × 0.18 − 92.25 × 0.12 = 14.5017
    // per unit → 29.0034 → 29.00.
    EXPECT_DOUBLE_EQ(item.IPI, 18.45);
    EXPECT_DOUBLE_EQ(item.ST, 29.0);
    // Discount slot n is repeated in slot n + 10; every pair checked in these tests holds the same
    // value.
    EXPECT_DOUBLE_EQ(item.DESCONTO[0], 10);
    EXPECT_DOUBLE_EQ(item.DESCONTO[10], 10);
    EXPECT_EQ(item.IDTABELA, 4);
    EXPECT_EQ(item.IDPROMOCAO, 9);
    EXPECT_DOUBLE_EQ(item.DESCONTOAVULSO, 1.5);
    // TABELAPEDIDO keeps the table price; PROMOCAOPEDIDO stays 0 because the product has no
    // promotion.
    EXPECT_DOUBLE_EQ(item.TABELAPEDIDO, 100);
    EXPECT_DOUBLE_EQ(item.PROMOCAOPEDIDO, 0);
}

TEST(MontaItemPedido, PromocaoGuardaSoOAcrescimo) {
    // A −5 discount acts as a 5 % surcharge.
    EntradaItemPedido e = Entrada(1, {10, -5});
    e.Produto.PROMOCAO = 50;
    ContextoPedido c = Contexto();
    c.AdicionalUF = true;
    c.AdicionalEstado = 2;
    const ItemPedido item = MontaItemPedido(e, c);
    // On the promotional price 50 only the surcharge applies, 50 × 1.05 = 52.5, and the 10 % in
    // slot 0 is stored as 0.
    EXPECT_DOUBLE_EQ(item.VALORNF, 52.5);
    EXPECT_DOUBLE_EQ(item.DESCONTO[0], 0);
    EXPECT_DOUBLE_EQ(item.DESCONTO[1], -5);
    EXPECT_DOUBLE_EQ(item.DESCONTO[10], 0);
    EXPECT_DOUBLE_EQ(item.DESCONTO[11], -5);
    EXPECT_DOUBLE_EQ(item.DESCONTO[9], 0) << "no state surcharge on a promotional price";
    EXPECT_DOUBLE_EQ(item.PROMOCAOPEDIDO, 50);

    c.DescontoPromocao = true;
    // With DescontoPromocao the positive discount also applies to the promotion: 50 × 0.90 × 1.05
    // = 47.25.
    const ItemPedido comFlag = MontaItemPedido(e, c);
    EXPECT_DOUBLE_EQ(comFlag.VALORNF, 47.25);
    EXPECT_DOUBLE_EQ(comFlag.DESCONTO[0], 10);
    EXPECT_DOUBLE_EQ(comFlag.DESCONTO[11], -5);

    // Without "Aplicar Promoção" the table price, every discount and the surcharge apply.
    c.DescontoPromocao = false;
    c.AplicarPromocao = false;
    const ItemPedido semPromocao = MontaItemPedido(e, c);
    EXPECT_DOUBLE_EQ(semPromocao.VALORUNITARIO, 100);
    EXPECT_DOUBLE_EQ(semPromocao.VALORNF, 92.61); // 90 → 94.50 → less 2 % = 92.61
    EXPECT_DOUBLE_EQ(semPromocao.DESCONTO[0], 10);
    EXPECT_DOUBLE_EQ(semPromocao.DESCONTO[9], 2);
    EXPECT_DOUBLE_EQ(semPromocao.PROMOCAOPEDIDO, 0);
}

TEST(MontaItemPedido, AVistaEAdicionalRespeitamOProduto) {
    ContextoPedido c = Contexto();
    // The 3 % à vista discount lands in slot 7 and the 2.5 % state value in slot 9; both reduce
    // the price, in the order traced below.
    c.DescontoAvista = 3;
    c.AdicionalUF = true;
    c.AdicionalEstado = 2.5;
    EntradaItemPedido e = Entrada(1);
    ItemPedido item = MontaItemPedido(e, c);
    EXPECT_DOUBLE_EQ(item.VALORNF, 94.58); // 100 → 97.50 → 94.575 → 94.58
    EXPECT_DOUBLE_EQ(item.DESCONTO[7], 3);
    EXPECT_DOUBLE_EQ(item.DESCONTO[17], 3);
    EXPECT_DOUBLE_EQ(item.DESCONTO[9], 2.5);
    EXPECT_DOUBLE_EQ(item.DESCONTO[19], 2.5);
    // Setting the product's DESCONTOAV and ADICIONAL_ESTADO to "N" drops both reductions, leaving
    // the table price.
    e.Produto.DESCONTOAV = "N";
    e.Produto.ADICIONAL_ESTADO = "N";
    item = MontaItemPedido(e, c);
    EXPECT_DOUBLE_EQ(item.VALORNF, 100);
    EXPECT_DOUBLE_EQ(item.DESCONTO[7], 0);
    EXPECT_DOUBLE_EQ(item.DESCONTO[9], 0);
}

TEST(MontaItemPedido, SemParteFaturadaNaoHaImposto) {
    ContextoPedido c = Contexto();
    // With CodFat "00000" the whole quantity goes to the uninvoiced part: VALORNF is 0,
    // QUANTIDADEOS takes all 3 pieces, and no IPI or ST is charged.
    c.CodFat = "00000";
    const ItemPedido item = MontaItemPedido(Entrada(3), c);
    EXPECT_DOUBLE_EQ(item.VALORNF, 0);
    EXPECT_DOUBLE_EQ(item.QUANTIDADEOS, 3);
    EXPECT_DOUBLE_EQ(item.VALOROS, 100);
    EXPECT_DOUBLE_EQ(item.IPI, 0);
    EXPECT_DOUBLE_EQ(item.ST, 0);
}

TEST(MontaItemPedido, QuantidadeVaiParaOMultiploDeVenda) {
    // Quantity goes to the nearest multiple of EMBALAGEM: 7 / 6 ≈ 1.17 → 1 × 6 = 6, and 10 / 6 ≈
    // 1.67 → 2 × 6 = 12.
    EntradaItemPedido e = Entrada(7);
    e.Produto.EMBALAGEM = 6;
    EXPECT_DOUBLE_EQ(MontaItemPedido(e, Contexto()).QUANTIDADE, 6);
    e.Quantidade = 10;
    EXPECT_DOUBLE_EQ(MontaItemPedido(e, Contexto()).QUANTIDADE, 12);
    e.Produto.EMBALAGEM = 0.0001; // rounds to no multiple: kept
    EXPECT_DOUBLE_EQ(MontaItemPedido(e, Contexto()).QUANTIDADE, 10);
}

// One rejection case: a name for failure output, a change applied to fresh inputs, and the message
// and field the thrown ErroItemPedido must carry.
struct CasoRecusa {
    const char* nome;
    std::function<void(EntradaItemPedido&, ContextoPedido&)> altera;
    std::string mensagem;
    ErroItemPedido::Campo campo;
};

TEST(MontaItemPedido, RecusaComAMensagemDoCaso) {
    using Campo = ErroItemPedido::Campo;
    // A blank code and an empty description give the same message and field; zero price, no
    // release and excess discount name no field (Campo::Nenhum).
    const std::vector<CasoRecusa> casos{
        {"codigo de faturamento", [](auto&, auto& c) { c.CodFat = "12000"; },
         "Código de faturamento inválido.", Campo::CodigoFaturamento},
        {"sem codigo", [](auto& e, auto&) { e.Produto.CODIGO = "  "; }, "Código de produto inválido.",
         Campo::CodigoProduto},
        {"sem descricao", [](auto& e, auto&) { e.Produto.DESCRICAO.clear(); }, "Código de produto inválido.",
         Campo::CodigoProduto},
        {"quantidade zero", [](auto& e, auto&) { e.Quantidade = 0; },
         "Quantidade de peças de produto inválida.", Campo::Quantidade},
        {"quantidade negativa", [](auto& e, auto&) { e.Quantidade = -1; },
         "Quantidade de peças de produto inválida.", Campo::Quantidade},
        {"quantidade NaN", [](auto& e, auto&) { e.Quantidade = NAN; },
         "Quantidade de peças de produto inválida.", Campo::Quantidade},
        {"quantidade de um milhao", [](auto& e, auto&) { e.Quantidade = 1000000; },
         "Quantidade maior que a permitida (999.999,99).", Campo::Quantidade},
        {"multiplo passa do maximo",
         [](auto& e, auto&) {
             // The limit is checked after rounding to the multiple: 900000 / 600000 = 1.5 rounds
             // to 2.
             e.Quantidade = 900000;
             e.Produto.EMBALAGEM = 600000; // rounds up to 1.200.000
         },
         "Quantidade maior que a permitida (999.999,99).", Campo::Quantidade},
        {"preco zerado", [](auto& e, auto&) { e.Produto.PRECO = 0; }, "Produto com preço zerado.",
         Campo::Nenhum},
        {"nao liberado", [](auto& e, auto&) { e.Produto.LIBERADO = "N"; }, "Produto não liberado.",
         Campo::Nenhum},
        {"desconto acima do maximo",
         [](auto& e, auto&) {
             // 10 % in each of two slots is refused, while 12 % in the first slot alone passes, as
             // checked after the loop.
             e.Descontos = {10, 10};
         },
         "Desconto máximo maior que o permitido.", Campo::Nenhum},
    };
    // Each case starts from a fresh Entrada and Contexto, so no case's change reaches the next.
    for (const auto& caso : casos) {
        EntradaItemPedido e = Entrada();
        ContextoPedido c = Contexto();
        caso.altera(e, c);
        try {
            MontaItemPedido(e, c);
            // Reached only when MontaItemPedido returned without throwing.
            ADD_FAILURE() << caso.nome << ": aceito";
        } catch (const ErroItemPedido& erro) {
            EXPECT_EQ(erro.what(), caso.mensagem) << caso.nome;
            EXPECT_EQ(erro.campo(), caso.campo) << caso.nome;
        }
    }
    // 12 % against maximums 10 % and 5 % passes.
    EXPECT_NO_THROW(MontaItemPedido(Entrada(1, {12}), Contexto()));
}

TEST(CalculaPrecoProduto, PrecosExibidosComAcrescimoEImpostos) {
    ContextoPedido c = Contexto();
    c.Acrescimo = 2.5;
    TDadosItemPedido calc;
    // Quantity 0 while typing prices one piece.
    CalculaPrecoProduto(calc, Produto(), c, 0, {10});
    EXPECT_DOUBLE_EQ(calc.Quantidade(), 1);
    // 90 after the 10 % discount, with the 2.5 % surcharge: 90 × 1.025 = 92.25.
    EXPECT_DOUBLE_EQ(PrecoLiquidoExibido(calc, c), 92.25);
    // With taxes: the net price shown, surcharge included, plus ST and IPI on the surcharged base.
    EXPECT_NEAR(PrecoLiquidoComImpostos(calc, Produto(), c), 92.25 + 14.5017 + 9.225, 1e-9);
    // Without taxes the two prices shown are the same, never the one with taxes below the net.
    ContextoPedido semImpostos = c;
    // With ST and IPI off in the customer profile there is no tax to add.
    semImpostos.Perfil.CalculaSTCliente = false;
    semImpostos.Perfil.CalculaIPICliente = false;
    EXPECT_DOUBLE_EQ(PrecoLiquidoComImpostos(calc, Produto(), semImpostos),
                     PrecoLiquidoExibido(calc, semImpostos));
    c.CodFat = "1000"; // invalid: priced as everything invoiced
    CalculaPrecoProduto(calc, Produto(), c, 2, {});
    EXPECT_EQ(calc.CodFat(), "10000");
}

} // namespace
} // namespace sisrep
