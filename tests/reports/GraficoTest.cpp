// The chart drawn from known data, checked by its geometry: bar heights, slice angles, labels.
#include "ApoioRelatorios.h"
#include "common/Erro.h"
#include "reports/DesenhoGrafico.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/GraficoWidget.h"
#include "support/PastaTemporaria.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

namespace sisrep {
namespace {

// The labels cycle through twelve month abbreviations starting at SET. Each point's third field is
// left at its default.
Grafico Barras(std::vector<double> valores) {
    Grafico g;
    g.titulo = QStringLiteral("000123-AUTO PEÇAS");
    const char* meses[] = {"SET", "OUT", "NOV", "DEZ", "JAN", "FEV",
                           "MAR", "ABR", "MAI", "JUN", "JUL", "AGO"};
    for (std::size_t i = 0; i < valores.size(); ++i)
        g.pontos.push_back({QString::fromUtf8(meses[i % 12]), valores[i], {}});
    return g;
}

// The first three values are 50000, 25000 and 16666.67, and later ones are 900 − 10i, so i = 3
// gives 870 and i = 25 gives 650. The labels are zero-padded to five digits, as in "00001-VENDEDOR
// NÚMERO 1".
Grafico Pizza(std::size_t fatias) {
    Grafico g;
    g.tipo = TipoGrafico::Pizza;
    g.titulo = QStringLiteral("Gráfico dos Vendedores");
    g.legenda = true;
    g.rodape = QStringLiteral("Total geral: R$ 1.000,00");
    // A few large sellers and a long tail of small ones: the small slices crowd one side.
    for (std::size_t i = 0; i < fatias; ++i)
        g.pontos.push_back(
            {QStringLiteral("%1-VENDEDOR NÚMERO %2").arg(i + 1, 5, 10, QChar('0')).arg(i + 1),
             i < 3 ? 50000.0 / static_cast<double>(i + 1) : 900.0 - static_cast<double>(i) * 10,
             {}});
    return g;
}

// The layout is computed for a rectangle at the origin of the given size, with an image of that
// same size passed as the paint device.
GeometriaGrafico Geometria(const Grafico& g, QSize tamanho = {800, 500}) {
    QImage imagem(tamanho, QImage::Format_ARGB32_Premultiplied);
    return CalculaGeometria(g, QRectF(QPointF(0, 0), QSizeF(tamanho)), &imagem);
}

// Every pair is compared, with one rectangle shrunk by 0.01 on each side first, so rectangles that
// only share an edge do not count as overlapping.
void SemSobreposicao(const std::vector<QRectF>& retangulos, const char* oque) {
    for (std::size_t a = 0; a < retangulos.size(); ++a)
        for (std::size_t b = a + 1; b < retangulos.size(); ++b)
            EXPECT_FALSE(retangulos[a].adjusted(0.01, 0.01, -0.01, -0.01).intersects(retangulos[b]))
                << oque << " " << a << " e " << b;
}

TEST(GraficoBarras, AlturasProporcionaisAosValoresComRotulosEValores) {
    const GeometriaGrafico g = Geometria(Barras({1000, 2500, 0, 500, 1234.56, 3000}));
    ASSERT_EQ(g.barras.size(), 6u);
    // The scale comes from the tallest bar, 3000. Every other height must be its value times this
    // scale, so the zero bar has height 0.
    const double porUnidade = g.barras[5].barra.height() / 3000;
    ASSERT_GT(porUnidade, 0);
    const double valores[] = {1000, 2500, 0, 500, 1234.56, 3000};
    std::vector<QRectF> textos;
    for (std::size_t i = 0; i < 6; ++i) {
        const BarraPosicionada& b = g.barras[i];
        EXPECT_NEAR(b.barra.height(), valores[i] * porUnidade, 1e-6) << i;
        EXPECT_NEAR(b.barra.bottom(), g.linhaBase, 1e-6) << i;
        EXPECT_LE(b.valor.retangulo.bottom(), b.barra.top() + 1e-6) << "o valor fica acima da barra";
        EXPECT_GE(b.rotulo.retangulo.top(), b.barra.bottom() - 1e-6) << "o rótulo fica abaixo";
        // Each bar is compared with the next one, and the last with the first, so neighbouring
        // bars never share a colour.
        EXPECT_NE(b.cor, g.barras[(i + 1) % 6].cor) << "cada barra com sua cor";
        textos.push_back(b.valor.retangulo);
        textos.push_back(b.rotulo.retangulo);
    }
    // Bar values are printed in Brazilian form, with a dot for thousands and a comma for decimals.
    EXPECT_EQ(g.barras[4].valor.texto, QStringLiteral("1.234,56"));
    EXPECT_EQ(g.barras[0].rotulo.texto, QStringLiteral("SET"));
    EXPECT_EQ(g.titulo.texto, QStringLiteral("000123-AUTO PEÇAS"));
    SemSobreposicao(textos, "texto");
}

TEST(GraficoBarras, ValoresNegativosDescemDaLinhaBaseEZerosNaoDividemPorZero) {
    const GeometriaGrafico negativos = Geometria(Barras({300, -100}));
    // A negative bar hangs down from the base line. With 300 and −100, the second bar's top is the
    // base and its height is a third of the first bar's height.
    EXPECT_NEAR(negativos.barras[1].barra.top(), negativos.linhaBase, 1e-6);
    EXPECT_NEAR(negativos.barras[1].barra.height() * 3, negativos.barras[0].barra.height(), 1e-6);

    // With every value zero, the largest value is 0. The heights must still come out as 0 and
    // finite, rather than the result of a division by zero.
    const GeometriaGrafico zeros = Geometria(Barras({0, 0, 0}));
    for (const BarraPosicionada& b : zeros.barras) {
        EXPECT_TRUE(std::isfinite(b.barra.top()));
        EXPECT_EQ(b.barra.height(), 0);
    }
}

TEST(GraficoPizza, FatiasSomam360GrausEmOrdemDecrescenteDesdeMeioDia) {
    Grafico g = Pizza(5);
    // Seven points go in, but the zero and the negative one are dropped, leaving 5 slices.
    g.pontos.push_back({QStringLiteral("SEM VENDA"), 0, {}});
    g.pontos.push_back({QStringLiteral("DEVOLUÇÃO"), -40, {}});
    const GeometriaGrafico geo = Geometria(g);
    ASSERT_EQ(geo.fatias.size(), 5u) << "valores 0 ou negativos não viram fatias";
    double soma = 0, percentual = 0;
    // Angles are in degrees, counterclockwise as in Qt, so 90 is twelve o'clock. Each slice has a
    // negative extent, which means clockwise, and starts where the previous one ended. Extents
    // never grow, and together they make −360 while the percentages make 100.
    double inicio = 90;
    for (std::size_t i = 0; i < geo.fatias.size(); ++i) {
        const FatiaPosicionada& f = geo.fatias[i];
        EXPECT_NEAR(f.inicio, inicio, 1e-9) << "as fatias se seguem sem lacuna";
        EXPECT_LT(f.extensao, 0) << "sentido horário";
        if (i > 0) {
            EXPECT_LE(std::abs(f.extensao), std::abs(geo.fatias[i - 1].extensao));
        }
        inicio += f.extensao;
        soma += f.extensao;
        percentual += f.percentual;
    }
    EXPECT_NEAR(soma, -360, 1e-9);
    EXPECT_NEAR(percentual, 100, 1e-9);
    EXPECT_EQ(geo.fatias[0].valor.texto, QStringLiteral("50.000,00"));
    EXPECT_TRUE(geo.fatias[0].legenda.texto.endsWith(QStringLiteral("%")));
}

TEST(GraficoPizza, VinteESeisFatiasSemRotulosSobrepostosNaTelaENaPagina) {
    // At each of three canvas sizes, all 26 value and legend boxes must stay off the circle and
    // must not overlap boxes of their own kind. The value boxes must also lie inside the canvas.
    for (const QSize tamanho : {QSize(800, 500), QSize(640, 360), QSize(1400, 900)}) {
        const GeometriaGrafico geo = Geometria(Pizza(26), tamanho);
        ASSERT_EQ(geo.fatias.size(), 26u);
        std::vector<QRectF> valores, legendas;
        for (const FatiaPosicionada& f : geo.fatias) {
            valores.push_back(f.valor.retangulo);
            legendas.push_back(f.legenda.retangulo);
            EXPECT_FALSE(f.valor.retangulo.intersects(geo.circulo)) << "o valor fica fora da pizza";
            EXPECT_FALSE(f.legenda.retangulo.intersects(geo.circulo));
        }
        SemSobreposicao(valores, "valor");
        SemSobreposicao(legendas, "legenda");
        for (const QRectF& r : valores)
            EXPECT_TRUE(QRectF(QPointF(0, 0), QSizeF(tamanho)).contains(r)) << tamanho.width();
    }
}

TEST(Grafico, SemDadosMostraAMensagemSemFatiasNemBarras) {
    // Both charts have no positive values, so both count as empty. soNegativos never sets
    // semDados, so the message checked there is the default one.
    Grafico vazio = Pizza(0);
    vazio.semDados = QStringLiteral("Nenhuma venda encontrada.");
    EXPECT_TRUE(Geometria(vazio).Vazio());
    Grafico soNegativos = Pizza(0);
    soNegativos.pontos.push_back({QStringLiteral("A"), -10, {}});
    const GeometriaGrafico geo = Geometria(soNegativos);
    EXPECT_TRUE(geo.Vazio());
    EXPECT_TRUE(geo.fatias.empty());
    EXPECT_EQ(geo.semDados.texto, QStringLiteral("Nenhuma venda encontrada."));
}

TEST(Grafico, PngEmAltaDensidadeEPaginaDeRelatorio) {
    test::PastaTemporaria pasta;
    const QString png = QString::fromStdString(pasta.Arquivo("pizza.png"));
    // A scale factor of 2 doubles the pixel size, so 800 × 500 becomes 1600 × 1000.
    SalvaPngGrafico(Pizza(26), png, QSize(800, 500), 2);
    QImage lida(png);
    ASSERT_FALSE(lida.isNull());
    EXPECT_EQ(lida.size(), QSize(1600, 1000));
    // Something was painted besides the white background, at the pie's centre.
    EXPECT_NE(lida.pixelColor(lida.width() * 2 / 3, lida.height() / 2), QColor(Qt::white));
    // Saving into a folder that does not exist must throw ErroSisrep.
    EXPECT_THROW(SalvaPngGrafico(Pizza(3), QStringLiteral("/nao/existe/x.png"), QSize(100, 100)), ErroSisrep);

    // The report has one column, no data rows and no grand total, and carries the bar chart as a
    // title band of height 120. The PDF must contain the chart's value label and title and fit on
    // one page.
    DefinicaoRelatorio r;
    r.titulo = QStringLiteral("Gráfico de Vendedor");
    r.dados = DadosRelatorio({QStringLiteral("X")});
    r.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("X"), QStringLiteral("X"), 1));
    r.totaisGerais = false;
    r.bandasTitulo.emplace_back(std::in_place_type<BandaDesenho>, BandaGrafico(Barras({1500.5, 2000}), 120));
    const QString pdf = QString::fromStdString(pasta.Arquivo("grafico.pdf"));
    GeraPdfRelatorio(r, pdf);
    const QString texto = test::TextoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("1.500,50"))) << texto.toStdString();
    EXPECT_TRUE(texto.contains(QStringLiteral("000123-AUTO PEÇAS")));
    EXPECT_EQ(test::PaginasPdf(pdf), 1);
}

TEST(Grafico, WidgetPintaODadoRecebido) {
    // The widget is rendered into an image, and its geometry is then read back. Values of 10 and
    // 20 must give bar heights in the ratio 1 : 2.
    GraficoWidget widget;
    widget.resize(700, 420);
    widget.DefineGrafico(Barras({10, 20}));
    QImage imagem(widget.size(), QImage::Format_ARGB32_Premultiplied);
    widget.render(&imagem);
    ASSERT_EQ(widget.Geometria().barras.size(), 2u);
    EXPECT_NEAR(widget.Geometria().barras[0].barra.height() * 2, widget.Geometria().barras[1].barra.height(),
                1e-6);
}

} // namespace
} // namespace sisrep
