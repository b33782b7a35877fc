/*
 * Checks the promotion flyer and the promotion price list by rendering them to PDF (and the flyer
 * to XLSX) and reading back their text and word positions. The fixture's Promocao inserts numbered
 * products into the test database, creates a promotion holding them and reads its items back with
 * prices for SP. Folder then renders those items to folder.pdf in the temporary folder,
 * overwriting the previous file. The tests compare the words' page, x and y against the flyer's
 * card grid given by the constants.
 */
#include "ApoioRelatorios.h"
#include "products/BancoProdutos.h"
#include "products/ProdutosPromocao.h"

#include "products/ItensPromocao.h"
#include "products/Promocoes.h"
#include "products/ui/RelatoriosPromocao.h"
#include "reports/ExportacaoRelatorio.h"

#include <QImage>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <functional>
#include <map>

namespace sisrep {
namespace {

// The standard flyer: A4 without margins, a heading strip of 60 mm, cards of 70 × 75 mm three across.
constexpr double kLarguraCartao = 70;
constexpr double kAlturaCartao = 75;
constexpr double kTopoCartoes = 60;

// Each test gets its own temporary folder and products database, and c() is the connection that
// every insert and report query uses.
class FolderPromocao : public ::testing::Test {
protected:
    Conexao& c() { return m_banco.Banco(); }

    // A promotion of `quantos` products P0001.. (references R0001..), in code order.
    std::vector<ItemPromocao> Promocao(int quantos,
                                       const std::function<void(test::ProdutoPromocao&, int)>& ajusta = {}) {
        // All the products are inserted in one transaction, and it is committed before the
        // promotion that refers to them is created.
        c().Executa("BEGIN");
        std::vector<std::string> codigos;
        for (int i = 1; i <= quantos; ++i) {
            test::ProdutoPromocao p{.codigo = fmt::format("P{:04}", i),
                                    .original = fmt::format("R{:04}", i),
                                    .preco = 10.0 + i,
                                    .montadora = "FIAT",
                                    .aplicacao = fmt::format("UNO {}", i)};
            if (ajusta)
                ajusta(p, i);
            test::InsereProdutoPromocao(c(), p);
            codigos.push_back(p.codigo);
        }
        c().Executa("COMMIT");
        const std::int64_t id = CriaPromocao(c(), "OFERTAS");
        AdicionaProdutosPromocao(c(), id, codigos);
        // Items are read back through LeItensPromocao rather than built by hand, so fields such as
        // LiquidoTela are the values that the reports themselves receive.
        return LeItensPromocao(c(), id, "SP", ConfiguracaoPrecos{});
    }

    QString Folder(const std::vector<ItemPromocao>& itens, bool verPreco) {
        const QString pdf = QString::fromStdString(m_pasta.Arquivo("folder.pdf"));
        ContextoFolderPromocao contexto;
        contexto.verPreco = verPreco;
        contexto.pastaImagens = QString::fromStdString(m_pasta.Pasta());
        contexto.titulo = QStringLiteral("OFERTAS");
        GeraPdfRelatorio(RelFolderPromocao(itens, contexto), pdf);
        return pdf;
    }

    test::PastaTemporaria m_pasta;
    test::BancoProdutos m_banco;
};

TEST_F(FolderPromocao, TextoDeUmaPromocaoPequenaComESemPrecos) {
    const auto itens = Promocao(4, [](test::ProdutoPromocao& p, int i) {
        // Odd i get FRASLE and even i get COBREQ, so of four products exactly two (i = 2 and 4)
        // are COBREQ.
        p.fornecedor = i % 2 ? "FRASLE" : "COBREQ";
        p.descontos = {10, 5};
        p.preco = 100 * i;
    });
    const QString comPreco = test::TextoPdf(Folder(itens, true));
    for (const ItemPromocao& item : itens) {
        SCOPED_TRACE(item.Produto.ORIGINAL);
        EXPECT_TRUE(comPreco.contains(QString::fromStdString(item.Produto.ORIGINAL)));
        EXPECT_FALSE(comPreco.contains(QString::fromStdString(item.Produto.CODIGO)))
            << "the reference is the code";
        EXPECT_TRUE(comPreco.contains(QString::fromStdString(item.LiquidoTela)));
        EXPECT_TRUE(comPreco.contains(QString::fromStdString(item.Produto.DESCRICAO_PRO)));
    }
    // Product 1 costs 100; the 10 and 5 discounts give 90 and then 85,50.
    EXPECT_TRUE(comPreco.contains(QStringLiteral("R$ 85,50")));
    // Product 4 costs 400, which gives 360 and then 342,00.
    EXPECT_TRUE(comPreco.contains(QStringLiteral("R$ 342,00")));
    EXPECT_EQ(comPreco.count(QStringLiteral("FIAT")), 4);
    EXPECT_EQ(comPreco.count(QStringLiteral("COBREQ")), 2);
    // The page counter "1 / 1" may be extracted with or without spaces around the slash.
    EXPECT_TRUE(comPreco.contains(QRegularExpression(QStringLiteral("\\b1 ?/ ?1\\b")))) << "page of pages";

    // The preview's other exports list the cards' fields as a table.
    const QString xlsx = QString::fromStdString(m_pasta.Arquivo("folder.xlsx"));
    ContextoFolderPromocao contexto;
    contexto.titulo = QStringLiteral("OFERTAS");
    ExportaXlsxRelatorio(RelFolderPromocao(itens, contexto), xlsx);
    const auto linhas = test::LinhasXlsx(xlsx);
    // The spreadsheet rows are searched for the cell holding reference R0004, so the test does not
    // depend on the row order or on any header rows.
    const auto achada = std::find_if(linhas.begin(), linhas.end(), [](const QStringList& l) {
        return l.contains(QStringLiteral("R0004"));
    });
    ASSERT_NE(achada, linhas.end());
    EXPECT_TRUE(achada->contains(QStringLiteral("R$ 342,00"))) << achada->join('|').toStdString();
    EXPECT_TRUE(achada->contains(QStringLiteral("COBREQ")));

    // With verPreco false, no "R$" may appear anywhere, not even in the heading.
    const QString semPreco = test::TextoPdf(Folder(itens, false));
    EXPECT_FALSE(semPreco.contains(QStringLiteral("R$")));
    for (const ItemPromocao& item : itens)
        EXPECT_TRUE(semPreco.contains(QString::fromStdString(item.Produto.ORIGINAL)));
}

// Three cards across, three lines a page, in order; the pages flow for any count.
TEST_F(FolderPromocao, PaginasEPosicoesDosCartoes) {
    // The counts cover one card, exactly one full page of 9, one card spilling onto page 2, and
    // 500 cards (56 pages).
    for (const int quantos : {1, 9, 10, 500}) {
        SCOPED_TRACE(quantos);
        // Rows from the previous count would otherwise stay in the database, and later checks
        // expect exactly quantos references.
        c().Executa("DELETE FROM TB_PRODUTO; DELETE FROM TB_ITENS_PROMOCAO; DELETE FROM TB_PROMOCAO");
        const QString pdf = Folder(Promocao(quantos), true);
        // Rounding up by nine cards a page gives 1 → 1, 9 → 1, 10 → 2 and 500 → 56.
        EXPECT_EQ(test::PaginasPdf(pdf), (quantos + 8) / 9);
        std::map<int, int> vistos;
        for (const test::PalavraPdf& p : test::PalavrasPdf(pdf)) {
            // Only five-character words starting with R are the references R0001..; product codes
            // start with P.
            if (p.texto.size() != 5 || !p.texto.startsWith(QLatin1Char('R')))
                continue;
            // "R0005" gives n = 4: column 1, row 1, page 1, so its centre must lie near x = 105
            // and between y = 135 and 145.
            const int n = p.texto.mid(1).toInt() - 1;
            ++vistos[n];
            const int coluna = n % 3;
            const int linha = (n % 9) / 3;
            const double centroX = (p.x + p.direita) / 2;
            const double centroY = (p.y + p.base) / 2;
            EXPECT_EQ(p.pagina, n / 9 + 1) << p.texto.toStdString();
            // The code is centred at the top of its card.
            EXPECT_NEAR(centroX, coluna * kLarguraCartao + kLarguraCartao / 2, 1) << p.texto.toStdString();
            // The reference's vertical centre must fall within the first 10 mm of its row of
            // cards.
            EXPECT_GT(centroY, kTopoCartoes + linha * kAlturaCartao) << p.texto.toStdString();
            EXPECT_LT(centroY, kTopoCartoes + linha * kAlturaCartao + 10) << p.texto.toStdString();
        }
        // Every reference must appear, and the map's counts then show that none appears twice.
        EXPECT_EQ(static_cast<int>(vistos.size()), quantos);
        for (const auto& [n, vezes] : vistos)
            EXPECT_EQ(vezes, 1) << n;
    }
}

// A description of 200 characters ends in "…" inside its card; prices of 0 and 99 999,99 print whole.
TEST_F(FolderPromocao, DescricaoLongaEPrecosExtremos) {
    std::string longa;
    // Words TERMO0, TERMO1, … are appended until there are at least 200 characters, then cut to
    // exactly 200.
    for (int i = 0; longa.size() < 200; ++i)
        longa += fmt::format("TERMO{} ", i);
    longa.resize(200);
    const auto itens = Promocao(3, [&longa](test::ProdutoPromocao& p, int i) {
        if (i == 1)
            p.descricao = longa;
        // Products 1 and 3 cost 99999,99, so that price must appear twice, and product 2 costs 0.
        p.preco = i == 2 ? 0 : 99999.99;
    });
    const QString pdf = Folder(itens, true);
    const QString texto = test::TextoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ 0,00")));
    EXPECT_EQ(texto.count(QStringLiteral("R$ 99999,99")), 2);
    int cortes = 0;
    for (const test::PalavraPdf& p : test::PalavrasPdf(pdf)) {
        if (!p.texto.startsWith(QStringLiteral("TERM")))
            continue;
        // Each word of the long description must end left of the first card's right edge and above
        // 52 mm below the cards' top, which is inside the 75 mm card.
        EXPECT_LT(p.direita, kLarguraCartao - 1) << p.texto.toStdString();
        EXPECT_LT(p.base, kTopoCartoes + 52) << p.texto.toStdString();
        cortes += p.texto.endsWith(QStringLiteral("…"));
    }
    // Exactly one word carries the ellipsis, so the text is cut once.
    EXPECT_EQ(cortes, 1);
    EXPECT_FALSE(texto.contains(QStringLiteral("UNO 1")))
        << "the application after the long description is cut";
}

// The price list: the promotion's own picture replaces the logo and title, and the page number goes
// to the footer; the price is the card's "R$" price.
TEST_F(FolderPromocao, ListaDePrecosComCabecalhoDaPromocao) {
    const auto itens = Promocao(6, [](test::ProdutoPromocao& p, int) { p.descontos = {10, 5}; });
    const QString pdf = QString::fromStdString(m_pasta.Arquivo("lista.pdf"));
    ContextoListaPromocao contexto;
    contexto.titulo = QStringLiteral("OFERTAS DE MARÇO");
    contexto.razao = QStringLiteral("BRELOND DISTRIBUIDORA LTDA");
    contexto.linhaContato = QStringLiteral("Ana (19) 99999-0000");
    GeraPdfRelatorio(RelListaPromocao(itens, contexto), pdf);
    QString texto = test::TextoPdf(pdf);
    EXPECT_TRUE(texto.contains(QStringLiteral("OFERTAS DE MARÇO")));
    EXPECT_TRUE(texto.contains(QStringLiteral("R$ 9,41"))) << texto.toStdString(); // 11 -> 9,90 -> 9,405
    EXPECT_TRUE(texto.contains(QStringLiteral("Ana (19) 99999-0000")));

    // A promotion whose products are all out of stock prints an empty list.
    GeraPdfRelatorio(RelListaPromocao({}, contexto), pdf);
    EXPECT_EQ(test::PaginasPdf(pdf), 1);
    EXPECT_TRUE(test::TextoPdf(pdf).contains(QStringLiteral("OFERTAS DE MARÇO")));

    // Once a header picture is set, the title and the "Data/Hora" line disappear from the text,
    // and the page number is printed in the footer as "Página 1 de 1".
    contexto.cabecalho = QImage(400, 60, QImage::Format_RGB32);
    contexto.cabecalho.fill(Qt::darkGreen);
    GeraPdfRelatorio(RelListaPromocao(itens, contexto), pdf);
    texto = test::TextoPdf(pdf);
    EXPECT_FALSE(texto.contains(QStringLiteral("OFERTAS DE MARÇO")));
    EXPECT_FALSE(texto.contains(QStringLiteral("Data/Hora")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));
    EXPECT_TRUE(texto.contains(QStringLiteral("BRELOND DISTRIBUIDORA LTDA")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Ana (19) 99999-0000")));
    for (const ItemPromocao& item : itens)
        EXPECT_TRUE(texto.contains(QString::fromStdString(item.Produto.ORIGINAL)));
}

} // namespace
} // namespace sisrep
