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
    EXPECT_EQ(InstanciaUnica(pasta.Pasta(), "sisrep").Motivo(), kMensagemJaAberto);
    primeira.Libera();
    EXPECT_TRUE(InstanciaUnica(pasta.Pasta(), "sisrep").Obtida()) << "liberado antes de reiniciar";
}

// Without its lock file nothing could tell a second copy apart: the program does not start, and says
// why, naming the file.
TEST(InstanciaUnica, SemArquivoDeControleNaoAbre) {
    test::PastaTemporaria pasta;
    const std::string semPasta = pasta.Pasta() + "nao-existe/";
    const InstanciaUnica instancia(semPasta, "sisrep");
    EXPECT_FALSE(instancia.Obtida());
    EXPECT_NE(instancia.Motivo().find(semPasta + ".sisrep.lock"), std::string::npos) << instancia.Motivo();
    EXPECT_TRUE(instancia.Motivo().starts_with("Não foi possível criar o arquivo de controle do aplicativo"));
}

} // namespace
} // namespace sisrep
