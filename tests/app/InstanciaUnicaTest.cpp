#include "app/InstanciaUnica.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(InstanciaUnica, SegundaInstanciaDaMesmaPastaERecusada) {
    test::PastaTemporaria pasta;
    test::PastaTemporaria outraPasta;
    InstanciaUnica primeira(pasta.Pasta(), "sisrep");
    ASSERT_TRUE(primeira.Obtida());
    EXPECT_FALSE(InstanciaUnica(pasta.Pasta(), "sisrep").Obtida());
    EXPECT_TRUE(InstanciaUnica(outraPasta.Pasta(), "sisrep").Obtida()) << "outra instalação, outro bloqueio";
    primeira.Libera();
    EXPECT_TRUE(InstanciaUnica(pasta.Pasta(), "sisrep").Obtida()) << "liberado antes de reiniciar";
}

} // namespace
} // namespace sisrep
