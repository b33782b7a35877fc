/*
 * Tests the report exporters for HTML, RTF and XLSX, the choice of format from a file name, the
 * error raised when a file cannot be written, and the text that column formats produce. Each
 * export test builds the sample sales report with test::RelatorioVendas and writes it into a
 * PastaTemporaria. It reads the file back with a helper such as LinhasHtml, LinhasRtf or
 * LinhasXlsx and compares the rows with those LinhasEsperadas derives from the same definition.
 * Two tests change process-wide locale state and reset it themselves before they end.
 */
#include "ApoioRelatorios.h"
#include "RelatorioExemplo.h"
#include "support/DiscoLimitado.h"
#include "support/PastaTemporaria.h"

#include "common/Erro.h"
#include "reports/ExportacaoRelatorio.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <gtest/gtest.h>

#include <clocale>

namespace sisrep {
namespace {

using test::PastaTemporaria;

// The rows a table export must hold for the sample report, as printed.
std::vector<QStringList> LinhasEsperadas(const DefinicaoRelatorio& d) {
    // The first row holds the column titles, then one row per data record with each cell passed
    // through that column's own format. Group headers and totals are left out, so the tests check
    // those separately.
    std::vector<QStringList> linhas;
    QStringList titulos;
    for (const ColunaRelatorio& c : d.colunas)
        titulos << c.titulo;
    linhas.push_back(titulos);
    for (int r = 0; r < d.dados.Linhas(); ++r) {
        QStringList celulas;
        // The record gives the columns access to row r of the data, and ValorDe picks each
        // column's value from it.
        const RegistroRelatorio registro(d.dados, r);
        for (const ColunaRelatorio& c : d.colunas)
            celulas << c.formato.Formata(c.ValorDe(registro));
        linhas.push_back(celulas);
    }
    return linhas;
}

// A row matches only when its cell count and every cell's text are equal, in order.
bool Contem(const std::vector<QStringList>& linhas, const QStringList& procurada) {
    return std::find(linhas.begin(), linhas.end(), procurada) != linhas.end();
}

TEST(ExportacaoRelatorio, HtmlGuardaTodasAsLinhasEOsTotais) {
    PastaTemporaria pasta;
    const QString arquivo = QString::fromStdString(pasta.Arquivo("vendas.html"));
    const DefinicaoRelatorio d = test::RelatorioVendas(4);
    ExportaHtmlRelatorio(d, arquivo);
    const auto linhas = test::LinhasHtml(arquivo);
    // Header, then per customer: group header, 4 rows, footer; then the grand total.
    ASSERT_EQ(linhas.size(), 1u + 3 * 6 + 1);
    for (const QStringList& esperada : LinhasEsperadas(d))
        EXPECT_TRUE(Contem(linhas, esperada)) << esperada.join(QLatin1Char('|')).toStdString();
    // Index 1 is the first customer's group header, held as a single cell. Index 6 is that
    // customer's footer, because its four data rows occupy indices 2 to 5.
    EXPECT_EQ(linhas[1], QStringList{QStringLiteral("Cliente: 000017 - AUTO PEÇAS SÃO JOÃO LTDA")});
    EXPECT_EQ(linhas[6].value(0), QStringLiteral("Total do cliente:"));
    EXPECT_EQ(linhas.back().value(0), QStringLiteral("Total geral:"));
    const QString html = QString::fromUtf8(test::LeArquivo(arquivo));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Vendas por Cliente</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("Data/Hora: 12/12/2025 14:30:00")));
    // This searches the raw file rather than the parsed rows, so the ampersand in the name must be
    // written as an entity.
    EXPECT_TRUE(html.contains(QStringLiteral("DISTRIBUIDORA ÇARÁ &amp; FILHOS"))) << "texto escapado";
    // The logo must be inlined as a data URL, so the HTML file shows it without any companion
    // file.
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"data:image/png;base64,"))) << "logo embutido";
}

TEST(ExportacaoRelatorio, RtfGuardaTodasAsLinhasComAcentos) {
    PastaTemporaria pasta;
    const QString arquivo = QString::fromStdString(pasta.Arquivo("vendas.rtf"));
    DefinicaoRelatorio d = test::RelatorioVendas(4);
    // Landscape lets the test check the page setup below: 16838 × 11906 twips (1/1440 inch) is 297
    // × 210 mm, which is A4 with width and height swapped.
    d.orientacao = QPageLayout::Landscape;
    ExportaRtfRelatorio(d, arquivo);
    const QByteArray rtf = test::LeArquivo(arquivo);
    ASSERT_TRUE(rtf.startsWith("{\\rtf1"));
    // This counts brace depth across the whole file. It must never drop below zero, which would
    // mean a close with no open, and it must end at zero.
    int profundidade = 0;
    for (const char c : rtf) {
        profundidade += c == '{' ? 1 : c == '}' ? -1 : 0;
        ASSERT_GE(profundidade, 0);
    }
    EXPECT_EQ(profundidade, 0) << "chaves equilibradas";
    for (const char c : rtf)
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "RTF é texto de 7 bits";
    EXPECT_TRUE(rtf.contains("\\landscape\n") || rtf.contains("\\landscape"));
    EXPECT_TRUE(rtf.contains("\\paperw16838\\paperh11906"));
    // The NUMPAGES field lets the page count be filled in when the document is displayed.
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst NUMPAGES}"));
    // One table from the header row to the grand total, so the header row repeats on every page.
    const qsizetype inicio = rtf.indexOf("\\trhdr");
    const qsizetype fim = rtf.lastIndexOf("\\row");
    ASSERT_GE(inicio, 0);
    EXPECT_EQ(rtf.count("\\trhdr"), 1);
    EXPECT_FALSE(rtf.mid(inicio, fim - inicio).contains("\\par\n")) << "nenhum parágrafo fora da tabela";

    // Cells are read back after the RTF escapes are undone, so the accented expected text can
    // match.
    const auto linhas = test::LinhasRtf(rtf);
    for (const QStringList& esperada : LinhasEsperadas(d))
        EXPECT_TRUE(Contem(linhas, esperada)) << esperada.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Contem(linhas, {QStringLiteral("Vendas por Cliente")}));
    EXPECT_TRUE(Contem(linhas, {QStringLiteral("Cliente: 000108 - MECÂNICA DO ZÉ")}));
    // The summary line is a single row of four cells made of two label-value pairs.
    EXPECT_TRUE(Contem(linhas, {QStringLiteral("Período:"), QStringLiteral("01/11/2025 a 30/11/2025"),
                                QStringLiteral("Clientes:"), QStringLiteral("3")}));
}

TEST(ExportacaoRelatorio, XlsxGuardaNumerosComoNumerosEmQualquerLocale) {
    // The program runs under pt_BR, whose decimal comma must not leak into the sheet's XML.
    const std::string anterior = std::setlocale(LC_ALL, nullptr);
    // If pt_BR.UTF-8 is not installed, the export still runs under the old locale, and the EXPECT
    // after the export reports the missing setup.
    const bool temLocale = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
    PastaTemporaria pasta;
    const QString arquivo = QString::fromStdString(pasta.Arquivo("vendas.xlsx"));
    const DefinicaoRelatorio d = test::RelatorioVendas(4);
    ExportaXlsxRelatorio(d, arquivo);
    // The old locale is restored right after the export, so the rest of the test and later tests
    // run as before.
    std::setlocale(LC_ALL, anterior.c_str());
    EXPECT_TRUE(temLocale) << "scripts/setup gera pt_BR.UTF-8";

    const auto linhas = test::LinhasXlsx(arquivo);
    // The loop does not stop at the first match, so if "Pedido" heads more than one row, the last
    // of them is taken as the header.
    int cabecalho = -1;
    for (std::size_t i = 0; i < linhas.size(); ++i)
        if (linhas[i].value(0) == QStringLiteral("Pedido"))
            cabecalho = static_cast<int>(i);
    ASSERT_GE(cabecalho, 0);
    // The first cell of the first row is empty because the logo occupies that place.
    EXPECT_EQ(linhas[0].value(0), QString()) << "logo na primeira linha";
    EXPECT_TRUE(std::any_of(linhas.begin(), linhas.end(), [](const QStringList& l) {
        return l.value(0) == QStringLiteral("Vendas por Cliente");
    }));
    EXPECT_EQ(linhas[static_cast<std::size_t>(cabecalho)],
              (QStringList{"Pedido", "Data", "Código", "Descrição", "Qtde", "Vlr Unitário", "Vlr Total"}));

    // Data rows: text as printed, numbers as numbers of the C form.
    int r = 0;
    double total = 0;
    // Rows after the header whose third cell is not the code of product r are skipped; these are
    // the group headers and footers. r only advances on a match, so the data rows must appear in
    // data order. Sheet columns 1, 4 and 6 are compared with data columns 2, 5 and 7.
    for (std::size_t i = static_cast<std::size_t>(cabecalho) + 1; i < linhas.size(); ++i) {
        const QStringList& l = linhas[i];
        if (l.value(2) != test::CodigoProduto(r))
            continue;
        EXPECT_EQ(l.value(1), d.dados.Valor(r, 2).toString());
        EXPECT_EQ(l.value(4).toLongLong(), d.dados.Valor(r, 5).toLongLong());
        bool ok = false;
        // The ok flag shows the cell text parsed as a C-form number. A cell written as "1.234,56"
        // would set ok to false.
        EXPECT_DOUBLE_EQ(l.value(6).toDouble(&ok), d.dados.Valor(r, 7).toDouble())
            << l.value(6).toStdString();
        EXPECT_TRUE(ok);
        total += d.dados.Valor(r, 7).toDouble();
        ++r;
    }
    // 12 is three customers times four rows each.
    EXPECT_EQ(r, 12) << "todas as linhas, na ordem";
    // The lambda returns a reference to the grand-total row. When no row has that cell, it returns
    // a static empty list, so an empty result means the row is absent and no reference is left
    // dangling.
    const QStringList& geral = [&]() -> const QStringList& {
        for (const QStringList& l : linhas)
            if (l.contains(QStringLiteral("Total geral:")))
                return l;
        static const QStringList vazia;
        return vazia;
    }();
    ASSERT_FALSE(geral.isEmpty());
    // The grand total in column 6 must equal the sum of the line totals added up above, within
    // 1e-9.
    EXPECT_NEAR(geral.value(6).toDouble(), total, 1e-9);
    const QByteArray folha = test::MembroZip(arquivo, QStringLiteral("xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(folha.contains("<pageSetup paperSize=\"9\"")) << "A4";
    EXPECT_TRUE(folha.contains("<pane ySplit=")) << "cabeçalho congelado";
}

TEST(ExportacaoRelatorio, FormatoPelaExtensaoEErroDeGravacao) {
    // These cases show the extension is matched without regard to case, ".htm" counts as HTML, and
    // an unknown extension yields nullopt.
    EXPECT_EQ(FormatoPorExtensao(QStringLiteral("a/Lista.PDF")), FormatoExportacao::Pdf);
    EXPECT_EQ(FormatoPorExtensao(QStringLiteral("lista.htm")), FormatoExportacao::Html);
    EXPECT_EQ(FormatoPorExtensao(QStringLiteral("lista.Xlsx")), FormatoExportacao::Xlsx);
    EXPECT_EQ(FormatoPorExtensao(QStringLiteral("lista.rtf")), FormatoExportacao::Rtf);
    EXPECT_EQ(FormatoPorExtensao(QStringLiteral("lista.txt")), std::nullopt);

    PastaTemporaria pasta;
    for (const FormatoExportacao formato :
         {FormatoExportacao::Pdf, FormatoExportacao::Html, FormatoExportacao::Rtf, FormatoExportacao::Xlsx}) {
        // The subfolder "falta" is never created, so opening the file fails for every format. All
        // four formats must give the same message, built from the full path.
        const QString arquivo =
            QString::fromStdString(pasta.Arquivo("falta/relatorio.")) + ExtensaoExportacao(formato);
        try {
            ExportaRelatorio(test::RelatorioVendas(1), arquivo, formato);
            ADD_FAILURE() << "esperava ErroSisrep para " << arquivo.toStdString();
        } catch (const ErroSisrep& erro) {
            EXPECT_EQ(std::string(erro.what()),
                      "Não foi possível gravar o arquivo " + arquivo.toStdString() + ".");
        }
    }
    // Replacing a file leaves no temporary file behind.
    const QString xlsx = QString::fromStdString(pasta.Arquivo("lista.xlsx"));
    // The file is written twice to the same path. Afterwards the folder holds exactly one file,
    // which starts with the ZIP signature "PK". Hidden files are counted too, so a dot-named
    // temporary left behind would also fail the test.
    ExportaRelatorio(test::RelatorioVendas(1), xlsx, FormatoExportacao::Xlsx);
    ExportaRelatorio(test::RelatorioVendas(2), xlsx, FormatoExportacao::Xlsx);
    EXPECT_TRUE(test::LeArquivo(xlsx).startsWith("PK"));
    EXPECT_EQ(QDir(QString::fromStdString(pasta.Pasta())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// A PDF on a full disk says so in the program's words; no partial file is left.
TEST(ExportacaoRelatorio, PdfEmDiscoCheio) {
    // The disk is a size-limited tmpfs. Without permission to mount it, the test is skipped.
    test::DiscoLimitado disco(256 * 1024);
    if (!disco.Montado())
        GTEST_SKIP() << "sem permissão para montar um tmpfs: só as gravações do SQLite têm limite";
    // The disk is filled before the export, so writing the PDF runs out of space.
    disco.Enche(4096);
    const QString arquivo = QString::fromStdString(disco.Arquivo("pedido.pdf"));
    try {
        ExportaRelatorio(test::RelatorioVendas(40), arquivo, FormatoExportacao::Pdf);
        ADD_FAILURE() << "o disco devia encher";
    } catch (const ErroSisrep& erro) {
        EXPECT_EQ(std::string(erro.what()), "Espaço em disco insuficiente na pasta " + disco.Pasta() +
                                                ": libere espaço e tente novamente. O arquivo " +
                                                arquivo.toStdString() + " não foi gravado.");
    }
    // Only one file may remain, hidden files included, so neither a partial pedido.pdf nor a
    // temporary file may be left behind.
    EXPECT_EQ(QDir(QString::fromStdString(disco.Pasta())).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST(ExportacaoRelatorio, FormatosDeNumeroNaoDependemDoLocale) {
    // English separators are the reverse of the expected ones. The cases therefore pass only if
    // formatting ignores the default QLocale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    struct Caso {
        FormatoColuna formato;
        QVariant valor;
        const char* texto;
    };
    // The cases cover rounding (0.0005 to three places gives "0,001"; -1.005 is stored just under
    // 1.005 in magnitude yet must give "-1,01"), a false second argument dropping thousands
    // grouping ("1234,50"), Inteiro rounding a double, an empty variant giving "", a dot-decimal
    // string being reformatted while a non-numeric one passes through, and Texto formatting a
    // number with a decimal comma.
    const std::vector<Caso> casos = {
        {FormatoColuna::Valor(2), 1234567.891, "1.234.567,89"},
        {FormatoColuna::Valor(3), 0.0005, "0,001"},
        {FormatoColuna::Valor(2), -1.005, "-1,01"},
        {FormatoColuna::Valor(4, true), 12.5, "12,5000"},
        {FormatoColuna::Valor(2, false), 1234.5, "1234,50"},
        {FormatoColuna::Inteiro(), qlonglong(1234567), "1234567"},
        {FormatoColuna::Inteiro(true), 1234567.4, "1.234.567"},
        {FormatoColuna::Valor(2), QVariant(), ""},
        {FormatoColuna::Valor(2), QStringLiteral("12.5"), "12,50"},
        {FormatoColuna::Valor(2), QStringLiteral("ISENTO"), "ISENTO"},
        {FormatoColuna::Texto(), 2.5, "2,5"},
        {FormatoColuna::Texto(), QStringLiteral("Peça"), "Peça"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(caso.formato.Formata(caso.valor).toStdString(), caso.texto)
            << caso.valor.toString().toStdString();
    // The XLSX masks use the spreadsheet's own C-form separators, which the spreadsheet
    // application localizes when it displays them.
    EXPECT_EQ(FormatoColuna::Valor(2).MascaraXlsx(), "#,##0.00");
    EXPECT_EQ(FormatoColuna::Inteiro().MascaraXlsx(), "0");
    // The default is reset to the C locale, not to whatever it was before the test.
    QLocale::setDefault(QLocale::c());
}

} // namespace
} // namespace sisrep
