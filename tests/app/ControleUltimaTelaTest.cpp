/*
 * Checks ControleUltimaTela's stack of screen buttons. LimpaBotao with false pushes a button to
 * the front, or moves it there if already present; with true it removes it. Each call returns
 * which button to unmark, mark and click. Closing the front screen marks and clicks the one
 * beneath, and a blank name leaves the stack unchanged.
 */
#include "app/ControleUltimaTela.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(ControleUltimaTela, MaisRecenteNaFrenteEFechamentoVoltaAnterior) {
    ControleUltimaTela controle;
    auto efeito = controle.LimpaBotao("btProdutos", false);
    EXPECT_EQ(efeito.desmarcar, "");
    EXPECT_EQ(efeito.marcar, "btProdutos");
    EXPECT_EQ(efeito.clicar, "");

    controle.LimpaBotao("btIncPed", false);
    efeito = controle.LimpaBotao("btProdutos", false); // reopened: moves to the front, once
    EXPECT_EQ(efeito.desmarcar, "btIncPed");
    EXPECT_EQ(efeito.marcar, "btProdutos");
    EXPECT_EQ(controle.Botoes(), (std::vector<std::string>{"btProdutos", "btIncPed"}));

    // Closing the front screen hands the mark and the click to the next button down.
    efeito = controle.LimpaBotao("btProdutos", true);
    EXPECT_EQ(efeito.marcar, "btIncPed");
    EXPECT_EQ(efeito.clicar, "btIncPed") << "fechar mostra de novo a tela anterior";

    // Closing the last one leaves nothing to mark or click.
    efeito = controle.LimpaBotao("btIncPed", true);
    EXPECT_EQ(efeito.marcar, "");
    EXPECT_EQ(efeito.clicar, "");
    EXPECT_TRUE(controle.Vazio());

    efeito = controle.LimpaBotao("  ", false);
    EXPECT_TRUE(controle.Vazio()) << "sem nome de botão (a propaganda) nada muda";
}

} // namespace
} // namespace sisrep
