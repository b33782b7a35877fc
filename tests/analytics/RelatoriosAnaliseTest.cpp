// The analytics listings read back from their PDFs: titles, positions and totals as printed.
#include "analytics/ui/RelatoriosAnalise.h"
#include "ApoioRelatorios.h"
#include "analytics/ui/GraficosRelatorio.h"
#include "reports/ExportacaoRelatorio.h"
#include "support/PastaTemporaria.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sisrep {
namespace {

// A fixed footer line and a fixed date and time keep the generated page content the same on every
// run.
ContextoRelatorioAnalise Contexto() {
    ContextoRelatorioAnalise c;
    c.rodape << QStringLiteral("RODOVIA DOS BANDEIRANTES, 1500 - CAMPINAS/SP");
    c.dataHora = QDateTime(QDate(2028, 2, 29), QTime(0, 20));
    return c;
}

// Every call writes the same listagem.pdf in the folder, replacing the previous one, and returns
// the text extracted from it.
QString Pdf(const DefinicaoRelatorio& r, const test::PastaTemporaria& pasta) {
    const QString arquivo = QString::fromStdString(pasta.Arquivo("listagem.pdf"));
    GeraPdfRelatorio(r, arquivo);
    return test::TextoPdf(arquivo);
}

TEST(RelatoriosAnalise, RankingsComPosicaoETotais) {
    test::PastaTemporaria pasta;
    const std::vector<LinhaRankingCliente> clientes{{"000002-MECÂNICA BETA", 3000, 1},
                                                    {"000001-AUTO PEÇAS ALFA", 1750.5, 3}};
    // Title, seller and period are joined with single spaces.
    const QString titulo = TituloRanking(QStringLiteral("Ranking de Clientes"), QStringLiteral("00124-MARIA"),
                                         QStringLiteral("01/12/2027"), QStringLiteral("28/02/2028"));
    EXPECT_EQ(titulo,
              QStringLiteral("Ranking de Clientes Vendedor: 00124-MARIA Período de 01/12/2027 a 28/02/2028"));
    const QString texto = Pdf(RelRankingClientes(clientes, titulo, Contexto()), pasta);
    EXPECT_TRUE(texto.contains(QStringLiteral("Período de 01/12/2027 a 28/02/2028"))) << texto.toStdString();
    // Each row prints the name, the order count, the position and the value, in that order.
    // Positions are 1º and 2º from the list order.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("MECÂNICA BETA\\s+1\\s+1º\\s+3.000,00"))))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("ALFA\\s+3\\s+2º\\s+1.750,50"))));
    // Totals: 1 + 3 = 4 orders and 3000 + 1750.5 = 4.750,50.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Totais:\\s+4\\s+4.750,50"))));

    const std::vector<LinhaRankingVendedor> vendedores{{"00124-MARIA", 3250, 2, 2},
                                                       {"00123-JOSÉ", 1510.5, 3, 2}};
    const QString doVendedor =
        Pdf(RelRankingVendedores(vendedores, QStringLiteral("Ranking de Vendedores"), Contexto()), pasta);
    // Totals: 2 + 3 = 5 orders, 3250 + 1510.5 = 4.760,50, and 2 + 2 = 4 customers.
    EXPECT_TRUE(doVendedor.contains(QRegularExpression(QStringLiteral("Totais:\\s+5\\s+4.760,50\\s+4"))))
        << doVendedor.toStdString();
    EXPECT_TRUE(doVendedor.contains(QStringLiteral("Clientes")));
}

TEST(RelatoriosAnalise, ProdutosPorGrupoSemCodigoEHistoricoComTotais) {
    test::PastaTemporaria pasta;
    // Group rows have an empty code, and the definition has only three columns, with no Código
    // column. The footer counts 2 groups and 120 + 80 = 200 pieces.
    const std::vector<LinhaRankingProduto> grupos{{"", "", "FREIOS", 120, "1º"},
                                                  {"", "", "SUSPENSÃO", 80, "2º"}};
    const DefinicaoRelatorio r =
        RelRankingProduto(grupos, QStringLiteral("Grupos"), QStringLiteral("Ranking de Grupos"), Contexto());
    EXPECT_EQ(r.colunas.size(), 3u) << "sem a coluna Código";
    const QString texto = Pdf(r, pasta);
    EXPECT_TRUE(texto.contains(QStringLiteral("Grupo"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total de Grupos: 2\\s+200"))))
        << texto.toStdString();

    // The second order has no invoice date. The footer sums 100 + 1200.25 = 1.300,25 over 2
    // orders.
    std::vector<LinhaHistorico> pedidos{
        {"400010", "28/12/2027", "30/12/2027", 100, "FATURADO", "000001", "ALFA"},
        {"400011", "03/01/2028", "", 1200.25, "CRÉDITO", "000002", "BETA"}};
    const QString historico = Pdf(RelHistoricoPedidosMes(pedidos, Contexto()), pasta);
    EXPECT_TRUE(historico.contains(QStringLiteral("Histórico de Pedidos")));
    EXPECT_TRUE(historico.contains(QRegularExpression(QStringLiteral("Valor Total:\\s+1.300,25"))))
        << historico.toStdString();
    EXPECT_TRUE(historico.contains(QRegularExpression(QStringLiteral("Total de Pedidos:\\s+2"))));
}

TEST(RelatoriosAnalise, GraficoDeVendedorNaPaginaComTituloEValores) {
    test::PastaTemporaria pasta;
    // A seller's monthly series with two months, printed with the seller as the line title and the
    // values in Brazilian format.
    SerieMensal serie{"00123-JOSÉ", {{"DEZ", 1500.5}, {"JAN", 300}}};
    const QString texto = Pdf(RelGrafico(GraficoMensal(serie, QStringLiteral("Gráfico por Vendedor")),
                                         QStringLiteral("Gráfico de Vendedor"), Contexto()),
                              pasta);
    // pdftotext writes the "fi" of "Gráfico" as one ligature character.
    EXPECT_TRUE(texto.contains(QStringLiteral("co de Vendedor")));
    EXPECT_TRUE(texto.contains(QStringLiteral("00123-JOSÉ"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("1.500,50")));

    // The pie takes the slices and the grand total. 750 of 1000 prints as 75,00%, and the footer
    // shows the grand total.
    ParticipacaoVendedores p{{{"00124-MARIA", 750, 2}, {"00123-JOSÉ", 250, 1}}, 1000};
    const QString pizza = Pdf(
        RelGrafico(GraficoParticipacao(p), QStringLiteral("Gráfico de Vendedor"), Contexto(), true), pasta);
    EXPECT_TRUE(pizza.contains(QStringLiteral("Total geral: R$ 1.000,00"))) << pizza.toStdString();
    EXPECT_TRUE(pizza.contains(QStringLiteral("75,00%")));
}

} // namespace
} // namespace sisrep
