/*
 * Tests folder templates. LeModeloFolder parses an XML template made of a page, variables, a
 * header, a grid of fixed-size cards and a footer. DefinicaoFolder joins a parsed template with
 * data rows and a ContextoFolder into a definition that GeraPdfRelatorio prints. The tests check
 * the parsed values, the reason given when a template is rejected, and where words land in the
 * PDF, measured in millimetres. They check text clipping, and they check the background and
 * pictures by rasterizing the page with pdftoppm. Variables set with DefineVariavel decide which
 * elements are printed.
 */
#include "ApoioRelatorios.h"
#include "support/PastaTemporaria.h"

#include "common/Erro.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/ModeloFolder.h"
#include "reports/RelatorioFolder.h"

#include <QDir>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace sisrep {
namespace {

using test::PastaTemporaria;

// A template of two cards of 90 × 100 mm across an A4 page with 10 mm margins: a header of 40 mm,
// a footer of 10 mm, two lines of cards a page.
QByteArray Modelo(const QString& itens = {}, const QString& extra = {}) {
    // The default card has five elements. The last two carry opposite conditions on VerPreco, so
    // exactly one of them shows. A non-empty itens replaces the whole card.
    const QString cartao = itens.isEmpty() ? QStringLiteral(R"(
        <moldura x="1" y="1" largura="88" altura="98" raio="3" borda="#808080"/>
        <texto x="2" y="2" largura="86" altura="8" campo="CODIGO" titulo="Código" negrito="S" tamanho="12"
               alinhamento="centro"/>
        <texto x="2" y="12" largura="86" altura="12" campo="DESCRICAO" titulo="Descrição" linhas="2"/>
        <texto x="2" y="80" largura="86" altura="8" campo="PRECO" titulo="Preço" se="VerPreco = 'S'"/>
        <texto x="2" y="90" largura="86" altura="8" se="VerPreco &lt;&gt; 'S'">CONSULTE</texto>)")
                                           : itens;
    // With the default sizes, A4's 210 mm minus 20 mm of margins leaves 190 mm for two 90 mm
    // cards. Its 297 mm minus margins, header and footer leaves 227 mm for two 100 mm rows. The
    // multi-argument arg fills %1 and %2 in one pass, so a % sign inside the card text is not read
    // as a placeholder.
    return QStringLiteral(R"(<?xml version="1.0" encoding="UTF-8"?>
<folder nome="TESTE" dados="itens">
  <pagina tamanho="A4" orientacao="retrato" margens="10"/>
  <variavel nome="VerPreco" valor="'S'"/>
  %2
  <cabecalho altura="40">
    <texto x="0" y="5" largura="190" altura="10" tamanho="14" negrito="S">OFERTAS DA SEMANA</texto>
  </cabecalho>
  <itens colunas="2" largura="90" altura="100">%1</itens>
  <rodape altura="10">
    <texto x="120" y="2" largura="70" altura="6" alinhamento="direita">Folha [PAGE#] / [TOTALPAGES#]</texto>
  </rodape>
</folder>)")
        .arg(cartao, extra)
        .toUtf8();
}

// Codes are padded to three digits, COD001 onwards, and the price of row i is the text "R$ i,00".
DadosRelatorio Dados(int quantos, const QString& descricao = QStringLiteral("PASTILHA DE FREIO DIANTEIRA")) {
    DadosRelatorio dados({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO")});
    for (int i = 1; i <= quantos; ++i)
        dados.Adiciona({QStringLiteral("COD%1").arg(i, 3, 10, QLatin1Char('0')), descricao,
                        QStringLiteral("R$ %1,00").arg(i)});
    return dados;
}

TEST(ModeloFolder, LePaginaVariaveisFaixasECartao) {
    ModeloFolder modelo = LeModeloFolder(Modelo());
    EXPECT_EQ(modelo.nome, QStringLiteral("TESTE"));
    EXPECT_EQ(modelo.dados, QStringLiteral("itens"));
    EXPECT_EQ(modelo.tamanhoPagina, QPageSize::A4);
    EXPECT_EQ(modelo.margensMm, QMarginsF(10, 10, 10, 10));
    EXPECT_EQ(modelo.colunas, 2);
    EXPECT_DOUBLE_EQ(modelo.larguraCartaoMm, 90);
    EXPECT_DOUBLE_EQ(modelo.cartao.alturaMm, 100);
    EXPECT_DOUBLE_EQ(modelo.cabecalho.alturaMm, 40);
    ASSERT_EQ(modelo.cartao.elementos.size(), 5U);
    const ElementoModelo& preco = modelo.cartao.elementos[3];
    EXPECT_EQ(preco.campo, QStringLiteral("PRECO"));
    EXPECT_TRUE(modelo.Satisfaz(preco.condicao));
    // The fifth element's condition "VerPreco <> 'S'" is false while the variable holds 'S'.
    EXPECT_FALSE(modelo.Satisfaz(modelo.cartao.elementos[4].condicao));
    EXPECT_EQ(modelo.cartao.elementos[1].alinhamento, Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(modelo.cartao.elementos[2].linhas, 2);

    // The value must be a quoted literal. Setting an undeclared variable throws, and so does an
    // unquoted value. A doubled quote inside the literal stands for one quote, and the value is
    // stored without its outer quotes.
    modelo.DefineVariavel("VerPreco", "'N'");
    EXPECT_FALSE(modelo.Satisfaz(preco.condicao));
    EXPECT_TRUE(modelo.Satisfaz(modelo.cartao.elementos[4].condicao));
    EXPECT_THROW(modelo.DefineVariavel("UsaOriginal", "'S'"), ErroSisrep);
    EXPECT_THROW(modelo.DefineVariavel("VerPreco", "S"), ErroSisrep);
    modelo.DefineVariavel("VerPreco", "'it''s'");
    EXPECT_EQ(modelo.variaveis.at("VerPreco"), "it's");
}

TEST(ModeloFolder, RecusaModeloInvalidoDizendoPorque) {
    // Each template must be rejected with a message that names the reason. Three columns need 270
    // mm but only 190 mm fit, and a 240 mm card exceeds the 227 mm left between header and footer.
    // The last case moves a field into the footer, outside the cards.
    const std::vector<std::pair<QByteArray, std::string>> casos = {
        {"<folder><itens", "na posição"},
        {"<relatorio/>", "o elemento principal deve ser <folder>"},
        {"<folder><pagina/></folder>", "falta <itens>"},
        {Modelo(QStringLiteral(R"(<circulo x="1" y="1" largura="1" altura="1"/>)")),
         "elemento <circulo> desconhecido"},
        {Modelo(QStringLiteral(R"(<texto x="1" y="1" largura="5" altura="5" campo="A" tamnho="8"/>)")),
         "atributo \"tamnho\" desconhecido em <texto>"},
        {Modelo(QStringLiteral(R"(<texto x="1" y="1" largura="5" campo="A"/>)")), "<texto> sem \"altura\""},
        {Modelo(QStringLiteral(R"(<texto x="1" y="1" largura="5" altura="dez" campo="A"/>)")),
         "\"altura\" de <texto> não é uma medida: \"dez\""},
        {Modelo(QStringLiteral(
             R"(<texto x="1" y="1" largura="5" altura="5" campo="A" se="UsaOriginal = 'S'"/>)")),
         "variável \"UsaOriginal\", não declarada"},
        {Modelo(
             QStringLiteral(R"(<texto x="1" y="1" largura="5" altura="5" campo="A" se="VerPreco == S"/>)")),
         "não tem a forma Variavel = 'texto'"},
        {Modelo(QStringLiteral(R"(<moldura x="1" y="1" largura="5" altura="5" fundo="verde-limao"/>)")),
         "cor \"verde-limao\""},
        {Modelo(QStringLiteral(R"(<texto x="1" y="1" largura="5" altura="5" campo="A">B</texto>)")),
         "um campo ou um texto, e não os dois"},
        {Modelo(QStringLiteral(R"(<imagem x="1" y="1" largura="5" altura="5"/>)")), "<imagem> sem o campo"},
        {QByteArray(Modelo()).replace("colunas=\"2\"", "colunas=\"3\""), "não cabem na largura"},
        {QByteArray(Modelo()).replace("altura=\"100\"", "altura=\"240\""), "não cabe na altura"},
        {QByteArray(Modelo()).replace("A4", "A7"), "tamanho de página \"A7\""},
        {QByteArray(Modelo()).replace("alinhamento=\"direita\">Folha [PAGE#] / [TOTALPAGES#]</texto>",
                                      "campo=\"CODIGO\"/>"),
         "campo fora dos cartões"},
    };
    for (const auto& [xml, motivo] : casos) {
        try {
            LeModeloFolder(xml);
            ADD_FAILURE() << "aceitou: " << xml.toStdString();
        } catch (const ErroSisrep& erro) {
            const std::string texto = erro.what();
            // rfind with a start of 0 can only match at position 0, so this checks that the
            // message starts with the prefix.
            EXPECT_EQ(texto.rfind("Modelo de folder inválido: ", 0), 0U) << texto;
            EXPECT_NE(texto.find(motivo), std::string::npos) << texto;
        }
    }
}

// Cards of fixed size flow across, then down, then onto new pages; the strips print on every page
// with the page number and count; the variables decide what shows.
TEST(ModeloFolder, CartoesFluemPelasPaginasComFaixasECondicoes) {
    PastaTemporaria pasta;
    const QString pdf = QString::fromStdString(pasta.Arquivo("folder.pdf"));
    ModeloFolder modelo = LeModeloFolder(Modelo());
    // Two columns times two rows gives four cards a page, so 9 cards need 3 pages, with a single
    // card on the last one.
    GeraPdfRelatorio(DefinicaoFolder(modelo, Dados(9), {}), pdf);
    ASSERT_EQ(test::PaginasPdf(pdf), 3); // 4 cards a page

    for (const test::PalavraPdf& p : test::PalavrasPdf(pdf)) {
        if (!p.texto.startsWith(QStringLiteral("COD")))
            continue;
        // n is the zero-based card index. For COD007, n = 6, so the card is on page 2, in column 0
        // with its left edge at 10, and in row 1 with its top at 10 + 40 + 100 = 150. The code
        // text must then lie between 152 and 160, where the code element sits at y 2 and is 8
        // tall.
        const int n = p.texto.mid(3).toInt() - 1;
        SCOPED_TRACE(p.texto.toStdString());
        EXPECT_EQ(p.pagina, n / 4 + 1);
        const double esquerda = 10 + (n % 2) * 90;
        const double topo = 10 + 40 + ((n % 4) / 2) * 100;
        EXPECT_GE(p.x, esquerda);
        EXPECT_LE(p.direita, esquerda + 90);
        EXPECT_GE(p.y, topo + 2);
        EXPECT_LE(p.base, topo + 10);
    }
    for (int pagina = 1; pagina <= 3; ++pagina) {
        const QString texto = test::TextoPaginaPdf(pdf, pagina);
        EXPECT_TRUE(texto.contains(QStringLiteral("Folha %1 / 3").arg(pagina))) << texto.toStdString();
        EXPECT_TRUE(texto.contains(QStringLiteral("OFERTAS DA SEMANA")));
        EXPECT_FALSE(texto.contains(QStringLiteral("Data/Hora"))) << "no shared header";
        EXPECT_TRUE(texto.contains(QStringLiteral("R$ ")));
        EXPECT_FALSE(texto.contains(QStringLiteral("CONSULTE")));
    }

    // With VerPreco set to 'N', each of the two cards prints CONSULTE and no price.
    modelo.DefineVariavel("VerPreco", "'N'");
    GeraPdfRelatorio(DefinicaoFolder(modelo, Dados(2), {}), pdf);
    const QString texto = test::TextoPdf(pdf);
    EXPECT_FALSE(texto.contains(QStringLiteral("R$ ")));
    EXPECT_EQ(texto.count(QStringLiteral("CONSULTE")), 2);

    // A template field missing from the data is caught when the definition is built, before any
    // printing.
    EXPECT_THROW(DefinicaoFolder(LeModeloFolder(Modelo()),
                                 DadosRelatorio({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO")}), {}),
                 ErroSisrep)
        << "PRECO is missing";
}

// A long text is cut with "…" inside its own area; the next card starts clean.
TEST(ModeloFolder, TextoLongoCortadoDentroDoCartao) {
    PastaTemporaria pasta;
    const QString pdf = QString::fromStdString(pasta.Arquivo("longo.pdf"));
    QString longa;
    // The text is made of words PALAVRA0, PALAVRA1 and so on, added until it has at least 200
    // characters, and then cut to exactly 200.
    for (int i = 0; longa.size() < 200; ++i)
        longa += QStringLiteral("PALAVRA%1 ").arg(i);
    longa = longa.left(200);
    GeraPdfRelatorio(DefinicaoFolder(LeModeloFolder(Modelo()), Dados(2, longa), {}), pdf);
    // The description lines of the first line of cards: 12 to 24 mm below the cards' top (50 mm).
    int cortes = 0;
    int palavras = 0;
    for (const test::PalavraPdf& p : test::PalavrasPdf(pdf)) {
        // The band from 61 to 76 gives a millimetre or two of slack around the description's area
        // at 62 to 74.
        if (p.y < 61 || p.y > 76)
            continue;
        ++palavras;
        // A word belongs to the left card (edge 10) or the right card (edge 100). It must stay
        // inside that card's x range of 2 to 88, with 0.5 mm of slack. Each card must end with
        // exactly one word cut with "…".
        const double esquerda = p.x < 100 ? 10 : 100;
        EXPECT_GE(p.x, esquerda + 1.5) << p.texto.toStdString();
        EXPECT_LE(p.direita, esquerda + 88.5) << p.texto.toStdString();
        EXPECT_LE(p.base, 50 + 24 + 0.5) << p.texto.toStdString();
        cortes += p.texto.endsWith(QStringLiteral("…"));
    }
    EXPECT_GT(palavras, 4);
    EXPECT_EQ(cortes, 2);
    EXPECT_FALSE(test::TextoPdf(pdf).contains(QStringLiteral("PALAVRA15")));
}

// The background covers the page under the cards; a picture of a card fills its area.
TEST(ModeloFolder, FundoEImagensDosCartoes) {
    PastaTemporaria pasta;
    const QString imagens = QString::fromStdString(pasta.Pasta());
    // Only COD001 has a picture file. COD002 names a file that does not exist, so the background
    // should show through where its picture would be. The 21 × 29 background has roughly A4's
    // proportions.
    QImage foto(60, 40, QImage::Format_RGB32);
    foto.fill(Qt::blue);
    ASSERT_TRUE(foto.save(imagens + QStringLiteral("COD001.jpg")));
    QImage fundo(21, 29, QImage::Format_RGB32);
    fundo.fill(QColor(255, 200, 0));

    const QByteArray xml = Modelo(QStringLiteral(R"(
        <imagem x="0" y="0" largura="90" altura="60" campo="FOTO"/>
        <texto x="0" y="70" largura="90" altura="8" campo="CODIGO"/>)"));
    DadosRelatorio dados({QStringLiteral("CODIGO"), QStringLiteral("FOTO")});
    dados.Adiciona({QStringLiteral("COD001"), QStringLiteral("COD001.jpg")});
    dados.Adiciona({QStringLiteral("COD002"), QStringLiteral("sem.jpg")});
    ContextoFolder contexto;
    contexto.fundo = fundo;
    contexto.pastaImagens = imagens;
    const QString pdf = imagens + QStringLiteral("fundo.pdf");
    GeraPdfRelatorio(DefinicaoFolder(LeModeloFolder(xml), dados, contexto), pdf);

    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"),
                   {"-png", "-r", "25.4", "-singlefile", pdf, imagens + QStringLiteral("pagina")});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    const QImage pagina(imagens + QStringLiteral("pagina.png")); // one pixel a millimetre
    ASSERT_FALSE(pagina.isNull());
    const auto cor = [&pagina](int x, int y) { return pagina.pixelColor(x, y); };
    // (150, 40) lies in the header, between 10 and 50 mm down. (150, 250) is where a second row's
    // right card would go, and that place is empty. (55, 80) falls in the first card's picture,
    // which spans x 10–100 and y 50–110. (145, 80) is the same spot on the second card, whose
    // picture file is missing.
    EXPECT_NEAR(cor(150, 40).red(), 255, 30) << "background in the header";
    EXPECT_NEAR(cor(150, 40).blue(), 0, 40);
    EXPECT_NEAR(cor(150, 250).green(), 200, 30) << "background under an empty place";
    EXPECT_NEAR(cor(55, 80).blue(), 255, 40) << "the first card's picture";
    EXPECT_LT(cor(55, 80).red(), 60);
    EXPECT_NEAR(cor(145, 80).red(), 255, 30) << "no picture: the background shows";
}

} // namespace
} // namespace sisrep
