/*
 * Checks the net-price rules and the stock text, using hand-traced numbers. CalculaPrecosCatalogo
 * takes a LinhaProduto, a customer profile and the company settings. It rewrites Liquido,
 * LiquidoPromocao, PrecoLiqTabela, PrecoMostrar and the tax fields in place, so one line can be
 * recalculated after a field or a profile value changes. CalculaPrecosConsulta applies the simpler
 * rule that works without a profile. InformacaoEstoque turns the release flag, stock, package size
 * and display setting into the text shown.
 */
#include "products/PrecoLiquido.h"
#include "products/InformacaoEstoque.h"

#include <gtest/gtest.h>

#include <vector>

namespace sisrep {
namespace {

// Builds a released line with stock 10 and the cash discount allowed. Its maximum discounts are 15
// and 8, which only the DescontoMaximo profile uses. Each entry of descontos fills the next
// DESCONTO slot, so the list must not be longer than that array.
LinhaProduto Produto(double preco, double promocao, std::vector<double> descontos) {
    LinhaProduto l;
    l.PRECO = preco;
    l.PROMOCAO = promocao;
    for (std::size_t i = 0; i < descontos.size(); ++i)
        l.DESCONTO[i] = descontos[i];
    l.DESCONTOMX = {15, 8, 0, 0, 0, 0, 0};
    l.LIBERADO = "S";
    l.ESTOQUE = 10;
    l.DESCONTOAV = "S";
    l.ADICIONAL_ESTADO = "N";
    return l;
}

TEST(PrecoLiquido, DescontoDoEstadoSemPromocaoArredondaCadaPasso) {
    LinhaProduto l = Produto(100, 0, {10, 5});
    l.ADICIONAL_ESTADO = "S";
    PerfilConsultaProdutos perfil;
    perfil.AdicionalEstado = 5;
    CalculaPrecosCatalogo(l, perfil, ConfiguracaoPrecos{});
    // 100 -> 90,00 -> 85,50 -> 81,225 rounded to 81,23.
    EXPECT_DOUBLE_EQ(l.Liquido, 81.23);
    EXPECT_DOUBLE_EQ(l.PrecoLiqTabela, 81.23);
    EXPECT_DOUBLE_EQ(l.LiquidoPromocao, 0);
    EXPECT_EQ(l.PrecoMostrar, "81,2300");

    // The same line with the state discount turned off stops after the chain: 100 -> 90 -> 85,50.
    l.ADICIONAL_ESTADO = "N";
    CalculaPrecosCatalogo(l, perfil, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 85.5);
}

TEST(PrecoLiquido, PromocaoSemDescontoPromocaoSoLevaMangaEAVista) {
    LinhaProduto l = Produto(100, 80, {10, 5});
    l.ADICIONAL_ESTADO = "S";
    PerfilConsultaProdutos perfil;
    perfil.AdicionalEstado = 5;
    perfil.DescontoManga = 2;
    perfil.DescontoAvista = 3;
    // PrecoLiqTabela traces 100 -> 98 -> 95,06, so neither the 10/5 chain nor the state discount
    // reaches it while the line is in promotion.
    CalculaPrecosCatalogo(l, perfil, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 76.05);        // 80 -> 78,40 -> 76,048
    EXPECT_DOUBLE_EQ(l.LiquidoPromocao, 78.4); // no cash discount on the promotional price
    EXPECT_DOUBLE_EQ(l.PrecoLiqTabela, 95.06); // table price with the same (sleeve and cash) discounts

    ConfiguracaoPrecos comDesconto;
    comDesconto.DescontoPromocao = true;
    // The sleeve and cash discounts are zeroed, so only the product chain, now applied to the
    // promotional price, remains.
    perfil.DescontoManga = perfil.DescontoAvista = 0;
    CalculaPrecosCatalogo(l, perfil, comDesconto);
    EXPECT_DOUBLE_EQ(l.Liquido, 68.4); // 80 -> 72 -> 68,40; the state discount never applies in promotion
    EXPECT_DOUBLE_EQ(l.LiquidoPromocao, 68.4);
}

TEST(PrecoLiquido, DescontosMaximosEDescontoAVistaDoProduto) {
    LinhaProduto l = Produto(100, 0, {10, 5});
    PerfilConsultaProdutos perfil;
    perfil.DescontoMaximo = true;
    CalculaPrecosCatalogo(l, perfil, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 78.2); // 15 and 8 instead of 10 and 5

    perfil.DescontoMaximo = false;
    perfil.DescontoAvista = 5;
    // Without a product chain, the only step is the profile's 5% cash discount, which DESCONTOAV
    // "S" allows: 100 -> 95.
    l = Produto(100, 0, {});
    CalculaPrecosCatalogo(l, perfil, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 95);
    l.DESCONTOAV = "N";
    CalculaPrecosCatalogo(l, perfil, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 100);
}

TEST(PrecoLiquido, DecimaisDaEmpresaEmCadaPasso) {
    // With 3,3% twice, every step is rounded to DecimaisArred: 10 -> 9,67 -> 9,35089.
    LinhaProduto l = Produto(10, 0, {3.3, 3.3});
    ConfiguracaoPrecos configuracao;
    configuracao.DecimaisArred = 4;
    CalculaPrecosCatalogo(l, PerfilConsultaProdutos{}, configuracao);
    EXPECT_DOUBLE_EQ(l.Liquido, 9.3509); // 9,67 -> 9,350890 at 4 decimals
    configuracao.DecimaisArred = 2;
    CalculaPrecosCatalogo(l, PerfilConsultaProdutos{}, configuracao);
    EXPECT_DOUBLE_EQ(l.Liquido, 9.35);
}

TEST(PrecoLiquido, ImpostosDaLinhaComESemIPI) {
    LinhaProduto l = Produto(100, 0, {});
    l.IPI = l.Fiscal.IPI = 10;
    l.Fiscal.BASEICMS = 100;
    l.Fiscal.CALCULA_ST = "S";
    l.Fiscal.ORIGEM = "0";
    // Only the ATACADO columns are filled, and the default profile reaches them; the unknown class
    // below reaches none and yields no ST.
    ColunasEstadoST& estado = l.Fiscal.Estado(TClasseCliente::ATACADO);
    estado.EST_ST = "S";
    estado.EST_ICMS = 12;
    estado.EST_ICMS_INTERNO = 18;
    estado.EST_IVA = 40;
    PerfilConsultaProdutos perfil;
    perfil.UF = "MG";
    ConfiguracaoPrecos configuracao;
    configuracao.Empresa = {"DISTRIBUICAO NORMAL", "SP"};
    // With IPI, the ST base is (100 + 10) x 1,40 = 154, and ST = 154 x 18% - 100 x 12% = 27,72 -
    // 12 = 15,72, added to 110.
    CalculaPrecosCatalogo(l, perfil, configuracao);
    EXPECT_NEAR(l.ValorST, 15.72, 1e-9);
    EXPECT_NEAR(l.LiquidoST, 125.72, 1e-9);

    // Without the customer's IPI, the base is 100 x 1,40 = 140, so ST = 25,20 - 12 = 13,20, on top
    // of 100.
    perfil.CalculaIPICliente = false;
    CalculaPrecosCatalogo(l, perfil, configuracao);
    EXPECT_NEAR(l.ValorST, 13.2, 1e-9);
    EXPECT_NEAR(l.LiquidoST, 113.2, 1e-9);

    perfil.UF = "SP"; // a distributor's sale at home carries no ST
    CalculaPrecosCatalogo(l, perfil, configuracao);
    EXPECT_EQ(l.ValorST, 0);
    perfil.UF = "MG";
    perfil.ClasseCliente = "INEXISTENTE";
    CalculaPrecosCatalogo(l, perfil, configuracao);
    EXPECT_EQ(l.ValorST, 0);
}

TEST(PrecoLiquido, RegraSimplesDasConsultasCompartilhadas) {
    LinhaProduto l = Produto(100, 0, {10, 5});
    l.ADICIONAL_ESTADO = "S";
    // The shared queries have no profile, so ADICIONAL_ESTADO is ignored and only the chain
    // applies: 100 -> 90 -> 85,50.
    CalculaPrecosConsulta(l, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 85.5);
    EXPECT_DOUBLE_EQ(l.LiquidoPromocao, 0);

    // A promotional price replaces the chain unless DescontoPromocao is set, and it is shown at
    // four decimals.
    l.PROMOCAO = 80.123456;
    CalculaPrecosConsulta(l, ConfiguracaoPrecos{});
    EXPECT_DOUBLE_EQ(l.Liquido, 80.1235);
    EXPECT_DOUBLE_EQ(l.LiquidoPromocao, 80.1235);

    ConfiguracaoPrecos comDesconto;
    comDesconto.DescontoPromocao = true;
    l.PROMOCAO = 80;
    CalculaPrecosConsulta(l, comDesconto);
    EXPECT_DOUBLE_EQ(l.Liquido, 68.4);
    EXPECT_DOUBLE_EQ(l.LiquidoPromocao, 68.4);
}

TEST(InformacaoEstoque, IndicacaoParaCadaConfiguracao) {
    struct Caso {
        const char* liberado;
        double estoque;
        double embalagem;
        const char* configuracao;
        const char* esperado;
    };
    // Each case is (release flag, stock, package, setting, expected text). Under "N", a fractional
    // stock between bands, such as 9,5, 25,5 or 50,5, falls in no band and gives an empty text.
    // Under "M", a package of 12 makes 5 unavailable and 6 shown, with a cap of 120. With package
    // 0 the cap is 10. An empty or unknown setting just says the item is available, and an empty
    // release flag still counts as released.
    const std::vector<Caso> casos = {
        {"N", 100, 0, "S", "Não liberado"},
        {"S", 0, 0, "S", "Não disponível"},
        {"S", -3, 0, "N", "Não disponível"},
        {"S", 1234, 0, "S", "1.234,00"},
        {"S", 0.5, 0, "N", "Abaixo de 10"},
        {"S", 9, 0, "N", "Abaixo de 10"},
        {"S", 9.5, 0, "N", ""},
        {"S", 10, 0, "N", "Acima de 10"},
        {"S", 25, 0, "N", "Acima de 10"},
        {"S", 25.5, 0, "N", ""},
        {"S", 26, 0, "N", "Abaixo de 50"},
        {"S", 50, 0, "N", "Abaixo de 50"},
        {"S", 50.5, 0, "N", ""},
        {"S", 51, 0, "N", "Acima de 50"},
        {"S", 5, 12, "M", "Não disponível"},
        {"S", 6, 12, "M", "6,00 PC"},
        {"S", 100, 12, "M", "100,00 PC"},
        {"S", 500, 12, "M", "Mais de 120,00 PC"},
        {"S", 11, 0, "M", "Mais de 10,00 PC"},
        {"S", 7, 0, "M", "7,00 PC"},
        {"S", 7, 0, "", "Disponível"},
        {"", 7, 0, "X", "Disponível"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(InformacaoEstoque(c.liberado, c.estoque, c.embalagem, "PC", c.configuracao), c.esperado)
            << c.liberado << " " << c.estoque << " " << c.embalagem << " " << c.configuracao;
}

} // namespace
} // namespace sisrep
