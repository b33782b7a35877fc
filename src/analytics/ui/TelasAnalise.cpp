/*
 * Builds the list of analytics screens for the side bar. Each entry pairs a button object name and
 * a class name with a factory that creates the screen under the parent widget it is given. The
 * factories capture the connection and session by reference, so both must outlive the returned
 * vector and every screen made from it. Only the billed-products and product-ranking screens get
 * the side-bar blocking callback, which each of their lambdas holds as its own copy.
 */
#include "analytics/ui/TelasAnalise.h"

#include "analytics/ui/untConsultaPedidosMes.h"
#include "analytics/ui/untConsultaProdutoFaturado.h"
#include "analytics/ui/untGraficoVendedor.h"
#include "analytics/ui/untGraficoVendedorGeral.h"
#include "analytics/ui/untRankingClientes.h"
#include "analytics/ui/untRankingProduto.h"
#include "analytics/ui/untRankingVendedores.h"

namespace sisrep {

std::vector<TelaLateralAnalise> TelasAnalise(Conexao& conexao, TSessaoSistema& sessao,
                                             std::function<void(bool)> bloqueiaBarra) {
    return {
        {"btProdutosFaturados", "TfrmConsultaProdutoFaturado",
         [&conexao, &sessao, bloqueiaBarra](QWidget* pai) -> TelaEmbutida* {
             auto* tela = new TfrmConsultaProdutoFaturado(conexao, sessao, pai);
             // The callback is set right after construction, before the screen is returned, so the
             // caller never receives a screen without it.
             tela->DefineBloqueioBarra(bloqueiaBarra);
             return tela;
         }},
        {"btPedidosMes", "TfrmConsultaPedidosMes",
         [&conexao, &sessao](QWidget* pai) -> TelaEmbutida* {
             return new TfrmConsultaPedidosMes(conexao, sessao, pai);
         }},
        {"btRankingProdutos", "TfrmRankingProduto",
         [&conexao, &sessao, bloqueiaBarra](QWidget* pai) -> TelaEmbutida* {
             // The callback is attached in the same way as for the billed-products screen.
             auto* tela = new TfrmRankingProduto(conexao, sessao, pai);
             tela->DefineBloqueioBarra(bloqueiaBarra);
             return tela;
         }},
        {"btRankingClientes", "TfrmRankingClientes",
         [&conexao, &sessao](QWidget* pai) -> TelaEmbutida* {
             return new TfrmRankingClientes(conexao, sessao, pai);
         }},
        {"btRankingVendedor", "TfrmRankingVendedores",
         [&conexao, &sessao](QWidget* pai) -> TelaEmbutida* {
             return new TfrmRankingVendedores(conexao, sessao, pai);
         }},
        {"btGrafico", "TfrmGraficoVendedor",
         [&conexao, &sessao](QWidget* pai) -> TelaEmbutida* {
             return new TfrmGraficoVendedor(conexao, sessao, pai);
         }},
        {"btGrafico6meses", "TfrmGraficoVendedorGeral",
         [&conexao, &sessao](QWidget* pai) -> TelaEmbutida* {
             return new TfrmGraficoVendedorGeral(conexao, sessao, pai);
         }},
    };
}

} // namespace sisrep
