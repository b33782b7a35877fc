#include "common/ArredondaMultiplo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace sisrep {
namespace {

struct Caso {
    double embalagem, quantidade, esperado;
};

TEST(ArredondaMultiplo, ArredondaParaOPacoteMaisProximo) {
    const std::vector<Caso> casos{
        {6, 7, 6},       // 1/6 of a package over → down
        {6, 10, 12},     // 4/6 over → up
        {6, 4, 6},       // below one package → one package
        {6, 9, 12},      // exactly half → up
        {6, 18, 18},     // a whole number of packages stays
        {0.5, 2.5, 2.5}, // fractional packaging, exact
        {0.5, 2.2, 2},   // 0.4 of a package → down
        {0.5, 2.3, 2.5}, // 0.6 → up
        {12, 100, 96},   // 4/12 over → down
        {1.5, 4, 4.5},   // 1 over 3 is 2/3 of a package → up
        {0.25, 1.1, 1},  // 0.4 of a package → down
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaMultiplo(2, c.embalagem, c.quantidade), c.esperado)
            << c.quantidade << " com embalagem " << c.embalagem;
}

TEST(ArredondaMultiplo, SemMultiploAQuantidadeFicaComoEsta) {
    // No packaging, a packaging that rounds to 0 at three decimals (the remainder would divide by
    // zero), a quantity not above 0, and values that are no numbers: never a division by zero.
    const std::vector<Caso> casos{
        {0, 7, 7}, {-6, 7, 7}, {0.0004, 7, 7}, {0.0004, 0.0001, 0.0001}, {6, 0, 0}, {6, -3, -3}, {NAN, 7, 7},
    };
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(ArredondaMultiplo(2, c.embalagem, c.quantidade), c.esperado) << c.embalagem;
    EXPECT_TRUE(std::isnan(ArredondaMultiplo(2, 6, NAN)));
    // The smallest packaging that still counts: half a thousandth.
    EXPECT_DOUBLE_EQ(ArredondaMultiplo(4, 0.0005, 0.0001), 0.0005);
}

TEST(ArredondaMultiplo, MensagemDaQuantidadeAlterada) {
    EXPECT_EQ(MensagemQuantidadeAlterada(7, 6, 6),
              "Quantidade alterada de 7,00 para 6,00 devido ao múltiplo de venda ser 6,00");
    EXPECT_EQ(MensagemQuantidadeAlterada(1000, 1008, 12),
              "Quantidade alterada de 1.000,00 para 1.008,00 devido ao múltiplo de venda ser 12,00");
}

} // namespace
} // namespace sisrep
