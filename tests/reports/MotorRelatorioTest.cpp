/*
 * Google Test cases for the report engine. Each starts from a DefinicaoRelatorio, mostly the
 * sample sales report from RelatorioVendas, and checks one stage of its path.
 * SequenciaRelatorio::Monta turns rows into header, detail, footer and total items;
 * MedidasRelatorio measures them against a QPdfWriter; PaginacaoRelatorio::Pagina places them on
 * pages; and GeraPdfRelatorio or MotorRelatorio draws them. Most checks read the written PDF back
 * as text through the test helpers and match substrings or regular expressions. Measuring passes
 * write into a QBuffer at 600 dpi with the definition's own page layout, so their counts and sizes
 * can be compared with the drawn output.
 */
#include "ApoioRelatorios.h"
#include "RelatorioExemplo.h"
#include "support/PastaTemporaria.h"

#include "common/Erro.h"
#include "reports/ExportacaoRelatorio.h"
#include "reports/MedidasRelatorio.h"
#include "reports/MotorRelatorio.h"
#include "reports/PaginacaoRelatorio.h"
#include "reports/SequenciaRelatorio.h"

#include <QBuffer>
#include <QFile>
#include <QPdfWriter>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace sisrep {
namespace {

using test::PastaTemporaria;

// Turns the path PastaTemporaria::Arquivo gives for the name into a QString; fromStdString reads
// the bytes as UTF-8.
QString Caminho(const PastaTemporaria& pasta, const char* nome) {
    return QString::fromStdString(pasta.Arquivo(nome));
}

// Lines of a page that hold the given text.
int Ocorrencias(const QString& texto, const QString& procurado) {
    // QString::count counts every occurrence anywhere in the text, overlapping ones included, so a
    // line holding the text twice counts 2; the qsizetype result is narrowed to int.
    return static_cast<int>(texto.count(procurado));
}

// With 40 items for each of the 3 customers, the 120 rows spread over at least three portrait
// pages. Every page must carry the header bands, the footer address and exactly one "Página p de
// N", whose N matches both the PDF's page count and the engine's own count.
TEST(MotorRelatorio, RelatorioLongoRepeteCabecalhoENumeraCadaPaginaDoTotal) {
    PastaTemporaria pasta;
    const QString pdf = Caminho(pasta, "vendas.pdf");
    const DefinicaoRelatorio definicao = test::RelatorioVendas(40);
    GeraPdfRelatorio(definicao, pdf);

    const int paginas = test::PaginasPdf(pdf);
    ASSERT_GE(paginas, 3) << "120 linhas em A4 retrato ocupam várias páginas";
    // A write-only QBuffer gives the QPdfWriter a device, so the counting pass renders into memory
    // and writes no file; the layout comes from the definition so the page size matches the real
    // PDF.
    QBuffer nulo;
    nulo.open(QIODevice::WriteOnly);
    QPdfWriter medida(&nulo);
    medida.setResolution(600);
    medida.setPageLayout(definicao.LayoutPagina());
    // ContaPaginas must agree with the pages actually drawn, since the "de N" in each footer below
    // is checked against the same number.
    EXPECT_EQ(MotorRelatorio(definicao).ContaPaginas(medida), paginas);

    QString todas;
    for (int p = 1; p <= paginas; ++p) {
        const QString texto = test::TextoPaginaPdf(pdf, p);
        SCOPED_TRACE("página " + std::to_string(p));
        EXPECT_EQ(Ocorrencias(texto, QStringLiteral("Página %1 de %2").arg(p).arg(paginas)), 1);
        // Exactly one "Página " per page: a second match would mean the footer was drawn twice or
        // other text on the page holds that word.
        EXPECT_EQ(Ocorrencias(texto, QStringLiteral("Página ")), 1);
        EXPECT_TRUE(texto.contains(QStringLiteral("Vendas por Cliente")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Vendedor: 00031 - MARIA DAS GRAÇAS")));
        EXPECT_TRUE(texto.contains(QStringLiteral("Data/Hora: 12/12/2025 14:30:00")));
        EXPECT_TRUE(texto.contains(QRegularExpression(
            QStringLiteral("Pedido +Data +Código +Descrição +Qtde +Vlr Unitário +Vlr Total"))))
            << "cabeçalho das colunas em toda página com linhas";
        EXPECT_TRUE(texto.contains(QStringLiteral("Rua das Indústrias, 1500")));
        // The period band is one of the title bands of RelatorioVendas, so it is printed on page 1
        // only.
        EXPECT_EQ(Ocorrencias(texto, QStringLiteral("Período:")), p == 1 ? 1 : 0)
            << "banda de título só na primeira";
        if (p > 1) {
            // Each page goes on with a customer begun on the page before, and says so.
            EXPECT_TRUE(
                texto.contains(QRegularExpression(QStringLiteral("Cliente: \\d{6} - .* \\(continuação\\)"))));
        }
        // Pages are joined in order so the loop below can check row order across page breaks.
        todas += texto;
    }
    // Every row once, in order.
    qsizetype posicao = 0;
    // Codes run from P-0001 to P-0120, all of the same length, so none is a substring of another
    // and a count of 1 means the row was printed once. Each index must exceed the previous one, so
    // rows keep data order and none repeats across a break.
    for (int n = 0; n < 120; ++n) {
        const QString codigo = test::CodigoProduto(n);
        EXPECT_EQ(Ocorrencias(todas, codigo), 1) << codigo.toStdString();
        const qsizetype achado = todas.indexOf(codigo);
        EXPECT_GT(achado, posicao) << codigo.toStdString();
        posicao = achado;
    }
    EXPECT_TRUE(todas.contains(QStringLiteral("Valores e Condições Sujeitos a Aprovação")));
}

// Builds the sums straight from the data and compares them with the footer and total items of the
// sequence, then with the text painted in the PDF.
TEST(MotorRelatorio, SomasDosGruposEDoRelatorio) {
    const DefinicaoRelatorio definicao = test::RelatorioVendas(40);
    const auto sequencia = SequenciaRelatorio::Monta(definicao, 1);
    std::vector<double> valores(3, 0.0);
    std::vector<long long> quantidades(3, 0);
    for (int r = 0; r < definicao.dados.Linhas(); ++r) {
        // Row r belongs to customer r / 40 because RelatorioVendas(40) adds 40 rows per customer
        // in order: rows 0 to 39 go to group 0, rows 80 to 119 to group 2. Field 7 is TOTAL and
        // field 5 QUANTIDADE in the data; they are columns 6 and 4 of the definition.
        valores[static_cast<std::size_t>(r / 40)] += definicao.dados.Valor(r, 7).toDouble();
        quantidades[static_cast<std::size_t>(r / 40)] += definicao.dados.Valor(r, 5).toLongLong();
    }
    std::vector<const ItemSequencia*> rodapes;
    const ItemSequencia* totais = nullptr;
    int cabecalhos = 0, detalhes = 0;
    for (const ItemSequencia& item : sequencia) {
        if (item.tipo == ItemSequencia::Tipo::RodapeGrupo)
            rodapes.push_back(&item);
        else if (item.tipo == ItemSequencia::Tipo::Totais)
            totais = &item;
        else if (item.tipo == ItemSequencia::Tipo::CabecalhoGrupo)
            ++cabecalhos;
        else if (item.tipo == ItemSequencia::Tipo::Detalhe)
            ++detalhes;
    }
    // Three customers give three group headers, three group footers and one total item; there are
    // 120 details, one per row.
    ASSERT_EQ(rodapes.size(), 3u);
    ASSERT_NE(totais, nullptr);
    EXPECT_EQ(cabecalhos, 3);
    EXPECT_EQ(detalhes, 120);
    for (std::size_t g = 0; g < 3; ++g) {
        EXPECT_EQ(rodapes[g]->texto, QStringLiteral("Total do cliente:"));
        // totais is indexed by column: column 6 (Vlr Total) and column 4 (Qtde) carry Soma(),
        // while column 3 (Descrição) has none, so its entry is an invalid QVariant.
        EXPECT_DOUBLE_EQ(rodapes[g]->totais[6].toDouble(), valores[g]);
        EXPECT_DOUBLE_EQ(rodapes[g]->totais[4].toDouble(), static_cast<double>(quantidades[g]));
        EXPECT_FALSE(rodapes[g]->totais[3].isValid()) << "coluna sem totalização";
    }
    // The grand total equals the three group sums added together.
    EXPECT_DOUBLE_EQ(totais->totais[6].toDouble(), valores[0] + valores[1] + valores[2]);
    EXPECT_EQ(totais->texto, QStringLiteral("Total geral:"));

    // The painted footers carry the same sums in the Brazilian form.
    PastaTemporaria pasta;
    const QString pdf = Caminho(pasta, "somas.pdf");
    GeraPdfRelatorio(definicao, pdf);
    const QString texto = test::TextoPdf(pdf);
    for (std::size_t g = 0; g < 3; ++g) {
        // Formats the sum through the column, as the painted footer is expected to show it;
        // escape() keeps a '.' or any other regex character in the formatted number literal. The
        // quantity is matched as QString::arg prints the integer.
        const QString soma = definicao.colunas[6].FormataTotal(rodapes[g]->totais[6]);
        EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total do cliente: +%1 +%2")
                                                          .arg(quantidades[g])
                                                          .arg(QRegularExpression::escape(soma)))))
            << soma.toStdString();
    }
}

// Nested groups, counts, and a footer per level; the rows come sorted by both keys.
TEST(MotorRelatorio, GruposAninhadosComContagem) {
    DefinicaoRelatorio d;
    d.titulo = QStringLiteral("Títulos em aberto");
    d.dados = DadosRelatorio({QStringLiteral("UF"), QStringLiteral("CLIENTE"), QStringLiteral("VALOR")});
    // Six rows already sorted by UF and then CLIENTE; customer B appears under both MG and SP.
    const std::vector<std::tuple<const char*, const char*, double>> linhas = {
        {"MG", "A", 10}, {"MG", "A", 5.5}, {"MG", "B", 1}, {"SP", "B", 2}, {"SP", "C", 3}, {"SP", "C", 4}};
    for (const auto& [uf, cliente, valor] : linhas)
        d.dados.Adiciona({QString::fromLatin1(uf), QString::fromLatin1(cliente), valor});
    d.colunas.push_back(
        ColunaRelatorio::Texto(QStringLiteral("Cliente"), QStringLiteral("CLIENTE"), 3).Contagem());
    d.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Valor"), QStringLiteral("VALOR"), 1).Soma());
    GrupoRelatorio uf;
    uf.campo = QStringLiteral("UF");
    GrupoRelatorio cliente;
    cliente.campo = QStringLiteral("CLIENTE");
    // The order in grupos sets the nesting: UF is level 0 and CLIENTE level 1.
    d.grupos = {uf, cliente};

    QStringList resumo;
    // Each item becomes a token: "[level text" for a group header, the first record index for a
    // detail, "level count sum]" for a footer and "T count sum]" for the totals.
    for (const ItemSequencia& item : SequenciaRelatorio::Monta(d, 1)) {
        switch (item.tipo) {
        case ItemSequencia::Tipo::CabecalhoGrupo:
            resumo << QStringLiteral("[%1 %2").arg(item.nivel).arg(item.texto);
            break;
        case ItemSequencia::Tipo::Detalhe:
            resumo << QString::number(item.registros.front());
            break;
        case ItemSequencia::Tipo::RodapeGrupo:
        case ItemSequencia::Tipo::Totais:
            resumo << QStringLiteral("%1 %2 %3]")
                          .arg(item.tipo == ItemSequencia::Tipo::Totais ? QStringLiteral("T")
                                                                        : QString::number(item.nivel),
                               d.colunas[0].FormataTotal(item.totais[0]),
                               d.colunas[1].FormataTotal(item.totais[1]));
            break;
        default:
            break;
        }
    }
    // Trace for MG: header 0 MG, header 1 A, details 0 and 1, footer "1 2 15,50" (two rows, 10 +
    // 5.5). Then B with row 2 and footer "1 1 1,00", then the UF footer "0 3 16,50". Under SP, B
    // opens a new level-1 group because the outer key changed. The grand total counts 6 rows and
    // sums 25,50. Groups without a title show the raw field value.
    EXPECT_EQ(resumo.join(QLatin1Char(' ')).toStdString(),
              "[0 MG [1 A 0 1 1 2 15,50] [1 B 2 1 1 1,00] 0 3 16,50] "
              "[0 SP [1 B 3 1 1 2,00] [1 C 4 5 1 2 7,00] 0 3 9,00] T 6 25,50]");
}

// Page breaks: no page ends on a group header, every page with rows opens with the column header,
// a group marked for it starts a page, and a wrapped row grows instead of being cut.
TEST(MotorRelatorio, QuebrasDePagina) {
    // Starts from 120 rows, makes the Descrição column (index 3) wrap, and puts a long description
    // on rows 0, 9, 18 and so on, so some details need more than one line.
    DefinicaoRelatorio d = test::RelatorioVendas(40);
    d.colunas[3].quebraLinha = true;
    // The lambda runs before the assignment, so d.dados inside it is still the original data being
    // copied. Field 4 of each row is DESCRICAO, the field behind column 3.
    d.dados = [&] {
        DadosRelatorio dados(d.dados.Campos());
        for (int r = 0; r < d.dados.Linhas(); ++r) {
            QVariantList linha;
            for (int c = 0; c < d.dados.Campos().size(); ++c)
                linha << d.dados.Valor(r, c);
            if (r % 9 == 0)
                linha[4] =
                    QStringLiteral("Jogo de juntas completo do motor com retentores, anéis e parafusos do "
                                   "cabeçote, para motores 1.0 e 1.6 de oito válvulas");
            dados.Adiciona(linha);
        }
        return dados;
    }();
    // The measures use the same in-memory writer setup as the counting pass, with the layout of d.
    QBuffer nulo;
    nulo.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&nulo);
    escritor.setResolution(600);
    escritor.setPageLayout(d.LayoutPagina());
    const MedidasRelatorio medidas(d, escritor);
    const auto sequencia = SequenciaRelatorio::Monta(d, 1);
    // This detail has a short description, so its height is the single-line reference for the 1.5×
    // check below.
    ASSERT_EQ(sequencia[3].tipo, ItemSequencia::Tipo::Detalhe);
    const double simples = medidas.AlturaItem(sequencia[3]); // row 1: a short description

    // The same sequence and measures are paginated twice, without and with novaPagina on the
    // customer group; only that flag changes between runs.
    for (const bool novaPagina : {false, true}) {
        d.grupos[0].novaPagina = novaPagina;
        const auto paginas = PaginacaoRelatorio::Pagina(d, sequencia, medidas);
        int inicioGrupo = 0, continuacoes = 0;
        bool alta = false;
        for (std::size_t p = 0; p < paginas.size(); ++p) {
            const auto& itens = paginas[p].itens;
            ASSERT_FALSE(itens.empty());
            const ItemPagina& ultimo = itens.back();
            // A page must not end on a group header, which would leave the header apart from its
            // first row.
            EXPECT_NE(sequencia[static_cast<std::size_t>(ultimo.indice)].tipo,
                      ItemSequencia::Tipo::CabecalhoGrupo);
            // The bottom of the last item may pass FimCorpo by at most half a device unit,
            // allowing for rounding.
            EXPECT_LE(ultimo.y + ultimo.altura, medidas.FimCorpo() + 0.5);
            // Items with index -1 are not sequence items. The one at the start of each page
            // (position 1 on page 1) is expected to be the column header.
            const std::size_t primeiro = p == 0 ? 1 : 0; // the title band comes first on page 1
            EXPECT_EQ(itens[primeiro].indice, -1) << "página " << p + 1;
            for (const ItemPagina& item : itens) {
                if (item.indice < 0)
                    continue;
                const ItemSequencia& s = sequencia[static_cast<std::size_t>(item.indice)];
                // Only a group header directly after the column header counts. The continuation
                // flag means the customer carries over from the previous page; otherwise a
                // customer starts there.
                if (s.tipo == ItemSequencia::Tipo::CabecalhoGrupo && &item == &itens[primeiro + 1])
                    item.continuacao ? ++continuacoes : ++inicioGrupo;
                // A detail taller than 1.5 times the single-line height can only come from a
                // wrapped description.
                if (s.tipo == ItemSequencia::Tipo::Detalhe && item.altura > 1.5 * simples)
                    alta = true;
            }
        }
        EXPECT_TRUE(alta) << "a descrição longa quebra em mais linhas";
        if (novaPagina) {
            // With novaPagina, each of the 3 customers starts its own page.
            EXPECT_EQ(inicioGrupo, 3) << "cada cliente começa uma página";
        }
        // In both runs each page opens with a customer header, so new and continued starts
        // together equal the page count.
        EXPECT_EQ(inicioGrupo + continuacoes, static_cast<int>(paginas.size()))
            << "toda página começa por um cliente, novo ou continuado";
    }
}

// The compact price list prints two products per line, the column set repeated; the photo
// catalogue prints cards, 4 × 5 per page.
TEST(MotorRelatorio, VariosRegistrosPorLinhaECartoes) {
    DefinicaoRelatorio d;
    d.titulo = QStringLiteral("Lista de Preços");
    d.dataHora = QDateTime(QDate(2025, 12, 12), QTime(9, 0));
    d.dados = DadosRelatorio({QStringLiteral("ORIGINAL"), QStringLiteral("PRECO")});
    // 45 products: n = 0 gives REF-001 priced 10.0, and n = 44 gives REF-045 priced 54.0.
    for (int n = 0; n < 45; ++n)
        d.dados.Adiciona({QStringLiteral("REF-%1").arg(n + 1, 3, 10, QLatin1Char('0')), 10.0 + n});
    d.colunas.push_back(ColunaRelatorio::Texto(QStringLiteral("Código"), QStringLiteral("ORIGINAL"), 2));
    d.colunas.push_back(ColunaRelatorio::Valor(QStringLiteral("Preço"), QStringLiteral("PRECO"), 1, 4));
    // Two records per printed line: 45 records make 23 lines, the last holding REF-045 alone.
    d.registrosPorLinha = 2;
    d.grade = true;

    PastaTemporaria pasta;
    const QString lista = Caminho(pasta, "lista.pdf");
    GeraPdfRelatorio(d, lista);
    ASSERT_EQ(test::PaginasPdf(lista), 1);
    const QString texto = test::TextoPaginaPdf(lista, 1);
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Código +Preço +Código +Preço"))));
    // Records fill a line left to right: REF-001 and REF-002 share the first line, each price
    // printed with four decimals and a comma, as 10,0000.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("REF-001 +10,0000 +REF-002 +11,0000"))));
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("REF-045 +54,0000\\s"))));

    CartaoRelatorio cartao;
    cartao.colunas = 4;
    // 4 cards across and 5 down make 20 cards a page, so 45 cards need 3 pages holding 20, 20 and
    // 5.
    cartao.linhasPorPagina = 5;
    std::vector<int> desenhados;
    // The callback records the record index of each card it draws and prints the code centred in
    // the card area.
    cartao.desenha = [&](QPainter& p, const QRectF& area, const RegistroRelatorio& r) {
        desenhados.push_back(r.Linha());
        p.drawText(area, Qt::AlignCenter, r.Texto(QStringLiteral("ORIGINAL")));
    };
    d.cartao = cartao;
    d.registrosPorLinha = 1;
    const QString fotos = Caminho(pasta, "fotos.pdf");
    GeraPdfRelatorio(d, fotos);
    // The page count and the draw list together show each record drawn exactly once, in row order,
    // across all pages.
    ASSERT_EQ(test::PaginasPdf(fotos), 3) << "45 cartões, 20 por página";
    ASSERT_EQ(desenhados.size(), 45u);
    for (int n = 0; n < 45; ++n)
        EXPECT_EQ(desenhados[static_cast<std::size_t>(n)], n);
    // Page 2 begins at card 21, so its first row of four holds REF-021 to REF-024 in order.
    EXPECT_TRUE(test::TextoPaginaPdf(fotos, 2).contains(
        QRegularExpression(QStringLiteral("REF-021 +REF-022 +REF-023 +REF-024"))));
    EXPECT_TRUE(test::TextoPaginaPdf(fotos, 3).contains(QStringLiteral("Página 3 de 3")));
}

TEST(MotorRelatorio, PaisagemComBandaDesenhadaEAjusteALargura) {
    // Only 6 rows, in landscape.
    DefinicaoRelatorio d = test::RelatorioVendas(2);
    d.orientacao = QPageLayout::Landscape;
    bool desenhou = false;
    QRectF area;
    BandaDesenho grafico;
    // The drawn summary band is 60 mm high; the height is checked below in device units.
    grafico.alturaMm = 60;
    grafico.desenha = [&](QPainter& p, const QRectF& a) {
        desenhou = true;
        area = a;
        p.fillRect(a.adjusted(0, 0, -a.width() / 2, 0), Qt::darkBlue);
    };
    // The element is built in place as a BandaDesenho, with the drawing callback moved in.
    d.bandasResumo.emplace_back(std::in_place_type<BandaDesenho>, std::move(grafico));
    QBuffer nulo;
    nulo.open(QIODevice::WriteOnly);
    QPdfWriter escritor(&nulo);
    escritor.setResolution(600);
    escritor.setPageLayout(d.LayoutPagina());
    // Desenha draws into the in-memory writer; for these rows the expected result is 1.
    EXPECT_EQ(MotorRelatorio(d).Desenha(escritor), 1);
    EXPECT_TRUE(desenhou);
    // 297 mm less the margins, at 600 dpi: the band and the columns take the landscape width.
    EXPECT_NEAR(area.width(), 277 / 25.4 * 600, 10);
    EXPECT_NEAR(area.height(), 60 / 25.4 * 600, 1);
    const MedidasRelatorio medidas(d, escritor);
    // The last column's right edge lands on the band width, so the columns spread over the whole
    // landscape body width.
    EXPECT_NEAR(medidas.InicioColunas().back() + medidas.LarguraColunas().back(), area.width(), 1);
}

TEST(MotorRelatorio, RelatorioSemLinhasTemUmaPagina) {
    DefinicaoRelatorio d = test::RelatorioVendas(0);
    PastaTemporaria pasta;
    const QString pdf = Caminho(pasta, "vazio.pdf");
    GeraPdfRelatorio(d, pdf);
    EXPECT_EQ(test::PaginasPdf(pdf), 1);
    const QString texto = test::TextoPaginaPdf(pdf, 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("Página 1 de 1")));
    // The quantity total prints 0 and the value total 0,00: sums over no rows are zero and keep
    // each column's format.
    EXPECT_TRUE(texto.contains(QRegularExpression(QStringLiteral("Total geral: +0 +0,00"))))
        << "os totais mostram zero, com o cabeçalho das colunas acima";
    EXPECT_TRUE(texto.contains(QStringLiteral("Descrição")));
}

// Each case breaks one part of a fresh two-item sample definition. GeraPdfRelatorio must throw
// ErroSisrep with the exact message and create no file.
TEST(MotorRelatorio, DefinicaoQueNaoCombinaComOsDados) {
    struct Caso {
        const char* nome;
        std::function<void(DefinicaoRelatorio&)> altera;
        const char* mensagem;
    };
    // "grupo" points the group at a field absent from the data; "largura" zeroes the width of the
    // first column, whose header Pedido appears in the message.
    const std::vector<Caso> casos = {
        {"coluna", [](DefinicaoRelatorio& d) { d.colunas[2].campo = QStringLiteral("REFERENCIA"); },
         "Campo do relatório não encontrado: REFERENCIA"},
        {"grupo", [](DefinicaoRelatorio& d) { d.grupos[0].campo = QStringLiteral("VENDEDOR"); },
         "Campo do relatório não encontrado: VENDEDOR"},
        {"largura", [](DefinicaoRelatorio& d) { d.colunas[0].largura = 0; },
         "Largura inválida na coluna Pedido do relatório."},
        {"sem colunas", [](DefinicaoRelatorio& d) { d.colunas.clear(); }, "Relatório sem colunas."},
    };
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.nome);
        DefinicaoRelatorio d = test::RelatorioVendas(2);
        caso.altera(d);
        PastaTemporaria pasta;
        const QString pdf = Caminho(pasta, "x.pdf");
        // ADD_FAILURE records a failure without leaving the loop, so the remaining cases still
        // run.
        try {
            GeraPdfRelatorio(d, pdf);
            ADD_FAILURE() << "esperava ErroSisrep";
        } catch (const ErroSisrep& erro) {
            EXPECT_STREQ(erro.what(), caso.mensagem);
        }
        EXPECT_FALSE(QFile::exists(pdf)) << "nada gravado";
    }
    // A computed column that reads a missing field names it when the report is drawn.
    DefinicaoRelatorio d = test::RelatorioVendas(2);
    // The first column's own field stays valid; only the function reads INEXISTENTE.
    d.colunas[0].Calcula([](const RegistroRelatorio& r) { return r.Valor(QStringLiteral("INEXISTENTE")); });
    PastaTemporaria pasta;
    EXPECT_THROW(GeraPdfRelatorio(d, Caminho(pasta, "y.pdf")), ErroSisrep);
    // A failure while drawing must also leave no y.pdf.
    EXPECT_FALSE(QFile::exists(Caminho(pasta, "y.pdf")));
}

// The reviewed text of the sample report: any change of layout, format or band order shows here.
TEST(MotorRelatorio, TextoDoRelatorioDeReferencia) {
    PastaTemporaria pasta;
    const QString pdf = Caminho(pasta, "referencia.pdf");
    GeraPdfRelatorio(test::RelatorioVendas(40), pdf);
    const QString texto = test::TextoPdf(pdf);
    const QString referencia = QStringLiteral(SISREP_FIXTURES "/reports/vendas-por-cliente.txt");
    // With SISREP_ATUALIZA_REFERENCIAS set, the fixture is overwritten with the current text
    // before the comparison, so the test then passes and the changed fixture can be reviewed.
    if (qEnvironmentVariableIsSet("SISREP_ATUALIZA_REFERENCIAS")) {
        QFile f(referencia);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The QFile closes when the if block ends, so the read below sees the whole write.
        f.write(texto.toUtf8());
    }
    // Comparing as std::string lets gtest print both texts on a mismatch.
    EXPECT_EQ(texto.toStdString(), QString::fromUtf8(test::LeArquivo(referencia)).toStdString())
        << "revise a diferença e, se correta, rode com SISREP_ATUALIZA_REFERENCIAS=1";
}

TEST(MotorRelatorio, ArquivoExistenteSoESubstituidoPorUmCompleto) {
    PastaTemporaria pasta;
    const QString pdf = Caminho(pasta, "pedido.pdf");
    {
        QFile antigo(pdf);
        ASSERT_TRUE(antigo.open(QIODevice::WriteOnly));
        antigo.write("antigo");
    }
    // A computed column that fails while drawing; the old contents "antigo" must survive the
    // failed run.
    DefinicaoRelatorio ruim = test::RelatorioVendas(2);
    ruim.colunas[0].Calcula(
        [](const RegistroRelatorio& r) { return r.Valor(QStringLiteral("INEXISTENTE")); });
    EXPECT_THROW(GeraPdfRelatorio(ruim, pdf), ErroSisrep);
    EXPECT_EQ(test::LeArquivo(pdf), QByteArray("antigo"));

    DefinicaoRelatorio boa = test::RelatorioVendas(2);
    // criador and nomeDocumento must reach the PDF's Creator and Title entries, read back through
    // InfoPdf.
    boa.criador = QStringLiteral("Representante");
    boa.nomeDocumento = QStringLiteral("Pedido 000123");
    GeraPdfRelatorio(boa, pdf);
    EXPECT_TRUE(test::LeArquivo(pdf).startsWith("%PDF"));
    const QString info = test::InfoPdf(pdf);
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title: +Pedido 000123\\n"))))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Creator: +Representante\\n"))));
    // A path whose folders do not exist must raise ErroSisrep.
    EXPECT_THROW(GeraPdfRelatorio(test::RelatorioVendas(2), Caminho(pasta, "nao/existe/x.pdf")), ErroSisrep);
}

} // namespace
} // namespace sisrep
