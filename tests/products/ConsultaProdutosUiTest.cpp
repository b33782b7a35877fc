/*
 * Drives the product catalogue screens through Qt Test against a fresh copy of the current
 * database for each test. init seeds 30 brake pads (P001 to P003 similar, P002 on promotion, P005
 * not released), a kit K100 with one component, one supplier and two pictures of P001. The tests
 * run typed searches, navigation, picture browsing, the price list and the photo PDF, the
 * promotion and new-products variants, the state discount, shortcut keys, requests to the order
 * and price windows, layout persistence, cancelling the worker search and paging of a 280-row
 * result. Other windows are answered through NaProximaJanela handlers registered before the click
 * that opens them. Order and price windows are replaced by PedidosRegistrados, and messages are
 * captured by LeitorMensagens.
 */
#include "app/ui/untPrincipal.h"
#include "common/ArquivoIni.h"
#include "common/SessaoSistema.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "database/Conexao.h"
#include "products/ui/ModeloProdutos.h"
#include "products/ui/untComponentesKits.h"
#include "products/ui/untConsultaProdutos.h"
#include "products/ui/untFornecedoresProduto.h"
#include "products/ui/untTipoLista.h"
#include "reports/PreVisualizacaoRelatorio.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"
#include "sync/NotasVersao.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <fmt/format.h>

#include <algorithm>
#include <functional>

using namespace sisrep;

namespace {

using test::LeitorMensagens;

using test::NaProximaJanela;

// Qt's model checker over a grid's proxy and the catalogue model behind it, for as long as the grid
// lives: every load and reload of rows is checked as it happens.
void VigiaModelos(QTableView* grade) {
    auto* proxy = qobject_cast<QSortFilterProxyModel*>(grade->model());
    QVERIFY(proxy);
    QVERIFY(qobject_cast<ModeloProdutos*>(proxy->sourceModel()));
    // Both testers are parented to the grid, so they are deleted with it; the QtTest reporting
    // mode turns any model inconsistency into a failure of the running test.
    new QAbstractItemModelTester(proxy, QAbstractItemModelTester::FailureReportingMode::QtTest, grade);
    new QAbstractItemModelTester(proxy->sourceModel(), QAbstractItemModelTester::FailureReportingMode::QtTest,
                                 grade);
}

// The search runs on a worker: waits until its last row, or its message, has arrived.
[[nodiscard]] bool PesquisaTerminou(const TfrmConsultaProdutos& tela) {
    // Polls for up to 10 s; false on timeout, so callers wrap it in QVERIFY to fail instead of
    // reading a half-filled result.
    return QTest::qWaitFor([&tela] { return !tela.Pesquisando(); }, 10000);
}

// Runs an external tool (pdfinfo, pdftotext) for up to 30 s and returns its standard output as
// UTF-8; if the tool does not start, the output is empty and the checks on it fail.
QString Executa(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    processo.waitForFinished(30000);
    return QString::fromUtf8(processo.readAllStandardOutput());
}

// Records what the catalogue asks the registry for, in place of the order and price windows.
struct PedidosRegistrados {
    // Each handler records the request and returns no embedded screen. The handlers capture this,
    // so the object must stay where it is while registered; the destructor removes the three
    // classes.
    PedidosRegistrados() {
        for (const char* classe :
             {PedidoIncluirPedido::kClasse, PedidoPrecoProduto::kClasse, PedidoPrecoDigitado::kClasse})
            RegistroTelas::Instancia().Registra(classe, [this](const PedidoTela& pedido) -> TelaEmbutida* {
                pedidos.push_back(pedido);
                return nullptr;
            });
    }
    ~PedidosRegistrados() {
        for (const char* classe :
             {PedidoIncluirPedido::kClasse, PedidoPrecoProduto::kClasse, PedidoPrecoDigitado::kClasse})
            RegistroTelas::Instancia().Remove(classe);
    }
    std::vector<PedidoTela> pedidos;
};

void SalvaImagem(const QString& arquivo, QColor cor) {
    // A solid-colour 80×60 JPEG is enough to be picked up as a product picture or as the
    // background picture.
    QImage imagem(80, 60, QImage::Format_RGB32);
    imagem.fill(cor);
    // QVERIFY in a void helper returns early and marks the test failed if the file cannot be
    // written.
    QVERIFY(imagem.save(arquivo, "JPG"));
}

} // namespace

class ConsultaProdutosUiTest : public QObject {
    Q_OBJECT

private slots:

    // Runs before every test. The database is a copy in a new temporary folder, so each test's
    // changes vanish in cleanup; users, company and states are replaced with one user, Ana (state
    // SP), one company in SP and two states.
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        Conexao& c = *m_conexao;
        MarcaNotasLidas(c);
        c.Executa("DELETE FROM TB_USUARIO; DELETE FROM TB_EMPRESA; DELETE FROM TB_ESTADO;");
        c.Executa("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, ATUALIZACAO, UF) "
                  "VALUES (7, 'Ana', 'ANA', '12/12/2026 08:00', 'SP')");
        c.Executa(
            "INSERT INTO TB_EMPRESA (RAZAO, FONE, DDG, EMAIL, SITE, ESTADO, REGIME) VALUES "
            "('BRELOND DISTRIBUIDORA LTDA', '(19) 3200-0000', '0800 700 1000', 'vendas@brelond.com.br', "
            "'www.brelond.com.br', 'SP', 'NORMAL')");
        c.Executa("INSERT INTO TB_ESTADO (SIGLA, DESCONTO) VALUES ('SP', 0), ('MG', 5)");
        // The 33 inserts run in one transaction and are committed together.
        c.Executa("BEGIN");
        // 30 brake pads; P001..P003 are interchangeable, P002 is on promotion, P005 is not released.
        for (int i = 1; i <= 30; ++i) {
            const std::string similar = i <= 3 ? "S1" : "";
            c.Executa(fmt::format(
                "INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, APLICACAO, DESCRICAO_RESUMIDA, "
                "ESTOQUE, "
                "PRECO, PROMOCAO, LIBERADO, STATUS_PRODUTO, SIMILAR, IMAGEM, UNIDADE, EMBALAGEM, PAGINA, "
                "FORNECEDOR, GRUPO, DESCONTOAV, ADICIONAL_ESTADO) VALUES ('P{0:03}', 'REF-{0:03}', "
                "'PASTILHA FREIO', 'GOL {0}', 'PASTILHA FREIO GOL {0}', {1}, {2}, {3}, '{4}', 'N', '{5}', "
                "'P{0:03}.jpg', 'JG', 1, '{0}', 'FRASLE', 'FREIOS', 'S', 'N')",
                i, i == 4 ? 0 : 10 * i, 100 + i, i == 2 ? 80.0 : 0.0, i == 5 ? "N" : "S", similar));
        }
        // K100 does not match PASTILHA, so description searches return the 30 pads only.
        c.Executa(
            "INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, APLICACAO, DESCRICAO_RESUMIDA, ESTOQUE, "
            "PRECO, PROMOCAO, LIBERADO, GRUPO) VALUES ('K100', 'KIT-100', 'KIT EMBREAGEM', 'UNO', "
            "'KIT EMBREAGEM UNO', 5, 300, 0, 'S', 'EMBREAGEM')");
        // One component row, so the components window shows one line for K100 and none for any
        // pad.
        c.Executa(
            "INSERT INTO TB_COMPONENTES (CODIGO_KIT, CODIGO_COMPONENTE, QTDE) VALUES ('K100', 'P001', 2)");
        // The only supplier link, read back as "FRASLE FR-1" by the suppliers window.
        c.Executa(
            "INSERT INTO TB_FORNECEDOR_PRODUTO (FORNECEDOR, CODIGOFORNECEDOR, PREFERENCIAL, CODIGOPRODUTO) "
            "VALUES ('FRASLE', 'FR-1', 'S', 'P001')");
        c.Executa("COMMIT");

        // The session points the images and PDF folders inside the temporary folder. "P001
        // (1).jpg" is P001's second picture, and fundo_produto.jpg is the background used for
        // products without one.
        m_sessao = TSessaoSistema{};
        m_sessao.NomeVendedor = "Ana";
        m_sessao.PastaSistema = m_pasta->Pasta();
        m_sessao.PastaImagens = m_pasta->Pasta() + "Imagens/";
        m_sessao.PastaPdf = m_pasta->Pasta() + "PDF/";
        m_sessao.EnderecoEmpresa = "Rua das Indústrias, 1500 - Campinas - SP";
        m_sessao.FoneEmpresa = "Fone: (19) 3200-0000";
        QDir().mkpath(QString::fromStdString(m_sessao.PastaImagens));
        const QString imagens = QString::fromStdString(m_sessao.PastaImagens);
        SalvaImagem(imagens + "P001.jpg", Qt::red);
        SalvaImagem(imagens + "P001 (1).jpg", Qt::blue);
        SalvaImagem(imagens + "fundo_produto.jpg", Qt::lightGray);
    }
    void cleanup() {
        // The connection is closed before the folder holding its database copy is removed.
        m_conexao.reset();
        m_pasta.reset();
    }

    // From the side bar: a typed search, moving through the result, the pictures and a price list.
    void digitaPesquisaPercorreEAbreAPrevia() {
        TfrmPrincipal principal(*m_conexao, m_sessao);
        Conexao& conexao = *m_conexao;
        TSessaoSistema& sessao = m_sessao;
        // The factory captures the connection and session by reference; both outlive principal and
        // every screen it opens.
        principal.RegistraTela("btProdutos", "TfrmConsultaProdutos", [&conexao, &sessao](QWidget* pai) {
            return new TfrmConsultaProdutos(conexao, sessao, pai);
        });
        principal.show();
        QVERIFY(QTest::qWaitForWindowActive(&principal));
        QVERIFY(principal.Botao("btProdutos")->isEnabled());
        QTest::mouseClick(principal.Botao("btProdutos"), Qt::LeftButton);
        auto* tela = qobject_cast<TfrmConsultaProdutos*>(principal.TelaAberta("TfrmConsultaProdutos"));
        QVERIFY(tela);
        VigiaModelos(tela->GradeProdutos());
        VigiaModelos(tela->GradeSimilar());
        auto* edCodigo = tela->findChild<QLineEdit*>("edCodigo");
        auto* edDescricao = tela->findChild<QLineEdit*>("edDescricao");
        // Focus reaches the code field only after the screen has been shown, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::focusWidget(), edCodigo);
        // The price list needs an open result.
        QVERIFY(!tela->findChild<QPushButton*>("btLista")->isEnabled());

        // Enter on the empty code moves on; Enter on the typed words searches.
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), tela->findChild<QLineEdit*>("edOriginal"));
        QTest::keyClicks(edDescricao, QStringLiteral("pastilha gol"));
        // Typed text is turned to upper case as it is entered.
        QCOMPARE(edDescricao->text(), QStringLiteral("PASTILHA GOL"));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(*tela));
        QVERIFY(tela->ResultadoAberto());
        auto* contagem = tela->findChild<QLabel*>("lbProdutosEncontrados");
        QCOMPARE(contagem->text(), QStringLiteral("30 produtos encontrados."));
        QCOMPARE(QApplication::focusWidget(), tela->GradeProdutos());
        QAbstractItemModel* grade = tela->GradeProdutos()->model();
        QCOMPARE(grade->headerData(ModeloProdutos::PROMOCAO, Qt::Horizontal).toString(),
                 QStringLiteral("Promoção Bruta"));
        QCOMPARE(ModeloProdutos::PROMOCAO,
                 ModeloProdutos::Liquido + 1); // between the net price and the taxes
        // Row 0 is P001: price 101 with no discount and no ST in SP, shown with four decimals and
        // a decimal comma.
        QCOMPARE(grade->index(0, ModeloProdutos::LiquidoST).data().toString(), QStringLiteral("101,0000"));
        QCOMPARE(grade->index(0, ModeloProdutos::PROMOCAO).data().toString(), QStringLiteral("0,0000"));
        QCOMPARE(grade->index(1, ModeloProdutos::PROMOCAO).data().toString(), QStringLiteral("80,0000"));

        // First row: its detail, its similar products (released first, then by stock) and two pictures.
        auto* lbCodigo = tela->findChild<QLabel*>("lbCodigo");
        QCOMPARE(lbCodigo->text(), QStringLiteral("P001"));
        QCOMPARE(tela->findChild<QLabel*>("lbEstoque")->text(), QStringLiteral("10,00"));
        QAbstractItemModel* similar = tela->GradeSimilar()->model();
        // P001's group is P002 and P003, and P003 comes first: both are released and its stock of
        // 30 exceeds P002's 20.
        QTRY_COMPARE(similar->rowCount(), 2);
        QCOMPARE(similar->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Código Similar"));
        QCOMPARE(similar->index(0, 0).data().toString(), QStringLiteral("P003"));
        QCOMPARE(tela->ImagensProduto(), (QStringList{"P001.jpg", "P001 (1).jpg"}));
        auto* tbProximo = tela->findChild<QToolButton*>("tbProximo");
        QVERIFY(tbProximo->isVisible());
        QTest::mouseClick(tbProximo, Qt::LeftButton);
        // The second of two pictures, so moving forward is disabled and moving back is enabled.
        QCOMPARE(tela->NumeroImagem(), 2);
        QVERIFY(!tbProximo->isEnabled());
        QVERIFY(tela->findChild<QToolButton*>("tbAnterior")->isEnabled());

        // Down: the promotion, with its marker; no further pictures.
        QTest::keyClick(tela->GradeProdutos(), Qt::Key_Down);
        QCOMPARE(lbCodigo->text(), QStringLiteral("P002"));
        QVERIFY(tela->findChild<QLabel*>("imgPromocao")->isVisible());
        // P002 has no picture file, so the picture navigation is hidden.
        QVERIFY(!tbProximo->isVisible());
        QCOMPARE(tela->findChild<QLabel*>("lbPromocao")->text(), QStringLiteral("80,0000"));

        // Sorting by the stock column puts the empty stock first; the current product stays current.
        emit tela->GradeProdutos()->horizontalHeader()->sectionClicked(4);
        QCOMPARE(tela->LinhasMostradas().front().CODIGO, std::string("P004"));
        QCOMPARE(lbCodigo->text(), QStringLiteral("P002"));
        QTest::keyClick(tela->GradeProdutos(), Qt::Key_Home);

        // The price list opens in the preview, two products per line, over the rows as shown.
        int paginas = 0;
        QString titulo;
        int linhas = 0;
        // The handler runs when the preview opens during the click below; it records the report's
        // values and closes it with Esc.
        NaProximaJanela<PreVisualizacaoRelatorio>([&](PreVisualizacaoRelatorio* previa) {
            QTRY_VERIFY(previa->Paginas() > 0);
            paginas = previa->Paginas();
            titulo = previa->Definicao().titulo;
            linhas = previa->Definicao().dados.Linhas();
            QTest::keyClick(previa, Qt::Key_Escape);
        });
        QTest::keyClick(tela->GradeProdutos(), Qt::Key_Down);
        const QString antes = lbCodigo->text();
        QTest::mouseClick(tela->findChild<QPushButton*>("btLista"), Qt::LeftButton);
        QCOMPARE(paginas, 1);
        QCOMPARE(titulo, QStringLiteral("Lista de Preços"));
        // All 30 rows, and a single page because two products share each line.
        QCOMPARE(linhas, 30);
        QCOMPARE(lbCodigo->text(), antes);
        // The window's focus widget is checked because an offscreen window is never active.
        QCOMPARE(principal.focusWidget(), tela->GradeProdutos()); // focus of the window, inactive offscreen

        // Esc in the grid closes the screen and frees its side-bar button; the next one keeps the
        // column widths.
        tela->GradeProdutos()->setColumnWidth(1, 333);
        QTest::keyClick(tela->GradeProdutos(), Qt::Key_Escape);
        QTRY_VERIFY(!principal.TelaAberta("TfrmConsultaProdutos"));
        // Closing the screen leaves the side bar's control empty.
        QVERIFY(principal.Controle().Vazio());
        TfrmConsultaProdutos outra(*m_conexao, m_sessao);
        // A new screen reads back the column width the closed one stored.
        QCOMPARE(outra.GradeProdutos()->columnWidth(1), 333);
    }

    // The e-mailed photo catalogue: the options window, its memory and the PDF in the PDF folder.
    void catalogoDeFotosEmPdf() {
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        tela.resize(1100, 700);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::keyClicks(tela.findChild<QLineEdit*>("edDescricao"), QStringLiteral("PASTILHA"));
        // Page Down in a filter starts the search as Return does.
        QTest::keyClick(tela.findChild<QLineEdit*>("edDescricao"), Qt::Key_PageDown);
        QVERIFY(PesquisaTerminou(tela));
        QVERIFY(tela.ResultadoAberto());
        const QString pdf = QString::fromStdString(m_sessao.PastaPdf) + "Lista.PDF";
        // Collects the messages the screen shows from here on.
        LeitorMensagens leitor;

        // "&Fechar" in the options window writes nothing.
        NaProximaJanela<TfrmTipoLista>([](TfrmTipoLista* janela) {
            QTest::mouseClick(janela->findChild<QPushButton*>("btFechar"), Qt::LeftButton);
        });
        QTest::mouseClick(tela.findChild<QPushButton*>("btEmail"), Qt::LeftButton);
        // Closing the options window writes no file.
        QVERIFY(!QFile::exists(pdf));

        // 4 × 5 without prices: 30 products on 2 pages, the typed title, no price anywhere.
        NaProximaJanela<TfrmTipoLista>([](TfrmTipoLista* janela) {
            QCOMPARE(janela->TituloLista()->text(), QStringLiteral("Listagem de Produtos"));
            QVERIFY(janela->Modelo4C5L()->isChecked());
            QVERIFY(janela->ImprimirPreco()->isChecked());
            janela->TituloLista()->clear();
            QTest::keyClicks(janela->TituloLista(), QStringLiteral("Ofertas de Janeiro"));
            QTest::mouseClick(janela->ImprimirPreco(), Qt::LeftButton);
            QTest::mouseClick(janela->findChild<QPushButton*>("btProcessar"), Qt::LeftButton);
        });
        QTest::mouseClick(tela.findChild<QPushButton*>("btEmail"), Qt::LeftButton);
        QVERIFY(QFile::exists(pdf));
        QTRY_COMPARE(leitor.mensagens.size(), 1);
        QVERIFY(leitor.mensagens.first().startsWith(QStringLiteral("Lista de produtos gravada em ")));
        // Only the page count and the title are read from the PDF's metadata; its text is checked
        // through pdftotext.
        QString info = Executa("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+2\\n")), qPrintable(info));
        QVERIFY2(info.contains(QRegularExpression("Title:\\s+Ofertas de Janeiro\\n")), qPrintable(info));
        QString texto = Executa("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        QVERIFY(texto.contains("REF-001") && texto.contains("REF-030"));
        QVERIFY(texto.contains("BRELOND DISTRIBUIDORA LTDA"));
        QVERIFY(texto.contains(
            "Fone: (19) 3200-0000 / 0800 700 1000 - vendas@brelond.com.br - www.brelond.com.br"));
        // 101,0000 is P001's price, which must not appear once prices are switched off.
        QVERIFY2(!texto.contains("101,0000"), "sem preço pedido, sem preço impresso");
        {
            // The choice is saved in Representante.Ini: TIPO_LISTA 0 for 4 × 5 and SAIR_PRECO
            // false.
            ArquivoIni ini(m_sessao.PastaSistema + "Representante.Ini");
            QCOMPARE(ini.LeInteiro("LISTA_PRECOS", "TIPO_LISTA", -1), 0LL);
            QVERIFY(!ini.LeLogico("LISTA_PRECOS", "SAIR_PRECO", true));
        }

        // 5 × 7 with prices and a contact line of our own: one page; the window remembers the choice.
        ArquivoIni(m_sessao.PastaSistema + "Representante.Ini")
            .GravaTexto("MONTAGEM PROMOCAO", "CONTATO", "Ana 99999-0000");
        NaProximaJanela<TfrmTipoLista>([](TfrmTipoLista* janela) {
            // The window opens with prices off, the choice saved by the previous run; 5 × 7 holds
            // 35, so the 30 products fit on one page, and TIPO_LISTA becomes 1.
            QVERIFY(!janela->ImprimirPreco()->isChecked());
            QTest::mouseClick(janela->Modelo5C7L(), Qt::LeftButton);
            QTest::mouseClick(janela->ImprimirPreco(), Qt::LeftButton);
            QTest::mouseClick(janela->findChild<QPushButton*>("btProcessar"), Qt::LeftButton);
        });
        QTest::mouseClick(tela.findChild<QPushButton*>("btEmail"), Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens.size(), 2);
        info = Executa("pdfinfo", {pdf});
        QVERIFY2(info.contains(QRegularExpression("Pages:\\s+1\\n")), qPrintable(info));
        texto = Executa("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
        QVERIFY(texto.contains("101,0000"));
        QVERIFY(texto.contains("Ana 99999-0000"));
        QCOMPARE(ArquivoIni(m_sessao.PastaSistema + "Representante.Ini")
                     .LeInteiro("LISTA_PRECOS", "TIPO_LISTA", -1),
                 1LL);

        // A title left empty prints an empty title.
        NaProximaJanela<TfrmTipoLista>([](TfrmTipoLista* janela) {
            // The 5 × 7 choice is remembered too, and an empty title is not replaced by the
            // default.
            QVERIFY(janela->Modelo5C7L()->isChecked());
            janela->TituloLista()->clear();
            QTest::mouseClick(janela->findChild<QPushButton*>("btProcessar"), Qt::LeftButton);
        });
        QTest::mouseClick(tela.findChild<QPushButton*>("btEmail"), Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens.size(), 3);
        info = Executa("pdfinfo", {pdf});
        QVERIFY2(!info.contains("Listagem de Produtos") &&
                     info.contains(QRegularExpression("Pages:\\s+1\\n")),
                 qPrintable(info));
    }

    // The two side-bar variants search on show with their box locked, also after "&Limpar".
    void variantesPromocaoELancamentos() {
        LeitorMensagens leitor;
        TfrmConsultaPromocao promocao(*m_conexao, m_sessao);
        VigiaModelos(promocao.GradeProdutos());
        promocao.show();
        // The screen searches as it is shown, without a key press.
        QTRY_VERIFY(promocao.ResultadoAberto());
        QVERIFY(PesquisaTerminou(promocao));
        auto* chbPromocao = promocao.findChild<QCheckBox*>("chbPromocao");
        QVERIFY(chbPromocao->isChecked() && !chbPromocao->isEnabled());
        // Only P002 has a promotion, so the result has one row.
        QCOMPARE(promocao.LinhasMostradas().size(), std::size_t(1));
        QCOMPARE(promocao.NomeRelatorio(), QStringLiteral("Lista de Preços - Promoções"));
        promocao.Limpa();
        // Limpar keeps the promotion box checked.
        QVERIFY(chbPromocao->isChecked());
        QVERIFY(leitor.mensagens.isEmpty());

        // A similar product of the promoted one is found by a double click though it is not on
        // promotion: the box is left out of that search, and "&Limpar" puts it back.
        promocao.Pesquisa();
        QVERIFY(PesquisaTerminou(promocao));
        QTRY_COMPARE(promocao.GradeSimilar()->model()->rowCount(), 2);
        const QAbstractItemModel* similares = promocao.GradeSimilar()->model();
        // P002's similar group holds P001 and P003; the row is found by its code, not by its
        // position.
        const QModelIndexList p001 = similares->match(similares->index(0, 0), Qt::DisplayRole,
                                                      QStringLiteral("P001"), 1, Qt::MatchExactly);
        QCOMPARE(p001.size(), 1);
        const QModelIndex similar = p001.first();
        emit promocao.GradeSimilar()->doubleClicked(similar);
        QVERIFY(PesquisaTerminou(promocao));
        QVERIFY(leitor.mensagens.isEmpty());
        QCOMPARE(promocao.LinhasMostradas().size(), std::size_t(1));
        QCOMPARE(promocao.LinhaAtual()->CODIGO, std::string("P001"));
        // The double-click search leaves the promotion box out and unchecks it, so P001 is found;
        // Limpar checks it again and P002 is back.
        QVERIFY(!chbPromocao->isChecked() && !chbPromocao->isEnabled());
        promocao.Limpa();
        QVERIFY(chbPromocao->isChecked());
        promocao.Pesquisa();
        QVERIFY(PesquisaTerminou(promocao));
        QCOMPARE(promocao.LinhasMostradas().size(), std::size_t(1));
        QCOMPARE(promocao.LinhaAtual()->CODIGO, std::string("P002"));

        TfrmConsultaLancamentos lancamentos(*m_conexao, m_sessao);
        lancamentos.show();
        // No seeded product matches this variant's search, so it shows the message and opens no
        // result.
        QTRY_COMPARE(leitor.mensagens, QStringList{QStringLiteral("Nenhum produto encontrado.")});
        QVERIFY(!lancamentos.ResultadoAberto());
        QCOMPARE(lancamentos.NomeRelatorio(), QStringLiteral("Lista de Preços - Lançamentos"));
    }

    // The state in the box is preselected for the taxes only: its discount waits until the user
    // chooses a state, as a new order's waits for "Adicional UF"; "&Limpar" empties the box but keeps
    // the discount of the state chosen.
    void descontoDoEstadoQuandoEscolhido() {
        // The user's state becomes MG, and every product takes the state discount.
        m_conexao->Executa("UPDATE TB_USUARIO SET UF = 'MG'; UPDATE TB_PRODUTO SET ADICIONAL_ESTADO = 'S'");
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto* cbUF = tela.findChild<QComboBox*>("cbUF");
        QCOMPARE(cbUF->currentText(), QStringLiteral("MG"));
        auto* edCodigo = tela.findChild<QLineEdit*>("edCodigo");
        QTest::keyClicks(edCodigo, QStringLiteral("P001"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        // MG is only preselected, so the price is the plain 101.
        QCOMPARE(tela.findChild<QLabel*>("lbImposto")->text(), QStringLiteral("101,0000"));
        // activated is emitted as if the user picked the state, and the result closes.
        emit cbUF->activated(cbUF->currentIndex()); // the user picks the state
        QVERIFY(!tela.ResultadoAberto());
        QTest::keyClicks(edCodigo, QStringLiteral("P001"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        // 101 less 5 % is 95,95.
        QCOMPARE(tela.findChild<QLabel*>("lbImposto")->text(), QStringLiteral("95,9500")); // 101 less 5 %
        tela.Limpa();
        QCOMPARE(tela.findChild<QComboBox*>("cbUF")->currentIndex(), 0);
        QTest::keyClicks(edCodigo, QStringLiteral("P001"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        // The discount of the chosen state survives Limpar, although the box goes back to its
        // first entry.
        QCOMPARE(tela.findChild<QLabel*>("lbImposto")->text(), QStringLiteral("95,9500"));
    }

    // Messages and keyboard paths of the filters and the actions.
    void mensagensEAtalhos() {
        LeitorMensagens leitor;
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        VigiaModelos(tela.GradeProdutos());
        VigiaModelos(tela.GradeSimilar());
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto* edCodigo = tela.findChild<QLineEdit*>("edCodigo");
        auto* meDataInicio = tela.findChild<QLineEdit*>("meDataInicio");

        // 31/02/2026 is not a date: the message is shown, focus stays in the field and the search
        // button remains enabled.
        QTest::keyClicks(meDataInicio, QStringLiteral("31022026"));
        QTest::keyClick(meDataInicio, Qt::Key_Return);
        QTRY_COMPARE(leitor.mensagens, QStringList{QStringLiteral("Data inválida.")});
        QCOMPARE(tela.focusWidget(), meDataInicio);
        QVERIFY(tela.findChild<QPushButton*>("btPesquisar")->isEnabled());
        meDataInicio->clear();

        // A code search by Page Down; the code field is emptied and the result stays open.
        QTest::keyClicks(edCodigo, QStringLiteral("k100"));
        QTest::keyClick(edCodigo, Qt::Key_PageDown);
        QVERIFY(PesquisaTerminou(tela));
        QVERIFY(tela.ResultadoAberto());
        QVERIFY(edCodigo->text().isEmpty());
        int componentes = 0;
        NaProximaJanela<TfrmComponentesKits>([&componentes](TfrmComponentesKits* janela) {
            componentes = janela->Grade()->rowCount();
            QTest::keyClick(janela->Grade(), Qt::Key_Return);
        });
        QTest::mouseClick(tela.findChild<QPushButton*>("btEstrutura"), Qt::LeftButton);
        QCOMPARE(componentes, 1);
        // Still one message, the date message, so the components window added none.
        QCOMPARE(leitor.mensagens.size(), 1);

        // Without the order screen in the program "&Adicionar Pedido" stays disabled.
        QVERIFY(!tela.findChild<QPushButton*>("btPedido")->isEnabled());
        QVERIFY(!tela.findChild<QPushButton*>("btPrecos")->isEnabled());

        // A filter change closes the result; a product not released is not added.
        PedidosRegistrados registrados;
        // Typing in a filter closes the open result and disables the order button again.
        QTest::keyClicks(tela.findChild<QLineEdit*>("edOriginal"), QStringLiteral("REF-005"));
        QVERIFY(!tela.ResultadoAberto());
        QVERIFY(!tela.findChild<QPushButton*>("btPedido")->isEnabled());
        QTest::keyClick(tela.findChild<QLineEdit*>("edOriginal"), Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        QVERIFY(tela.ResultadoAberto());
        // P005 has LIBERADO 'N': a message is shown and no order request is recorded.
        QTest::mouseClick(tela.findChild<QPushButton*>("btPedido"), Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens.last(), QStringLiteral("Produto não liberado para venda."));
        QVERIFY(registrados.pedidos.empty());

        // Double-click on a similar product searches it alone.
        tela.findChild<QLineEdit*>("edOriginal")->clear();
        QTest::keyClicks(edCodigo, QStringLiteral("P001"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        QTRY_COMPARE(tela.GradeSimilar()->model()->rowCount(), 2);
        QTest::mouseClick(tela.findChild<QPushButton*>("btPedido"), Qt::LeftButton);
        QCOMPARE(registrados.pedidos.size(), std::size_t(1));
        // The request carries the product and the customer field's trimmed text.
        const auto& incluir = std::get<PedidoIncluirPedido>(registrados.pedidos[0]);
        QCOMPARE(incluir.produto, std::string("P001"));
        QCOMPARE(incluir.cliente, tela.findChild<QLineEdit*>("edCodCliente")->text().trimmed().toStdString());
        QString fornecedor;
        NaProximaJanela<TfrmFornecedoresProduto>([&fornecedor](TfrmFornecedoresProduto* janela) {
            QTRY_COMPARE(janela->Grade()->rowCount(), 1);
            fornecedor = janela->Grade()->item(0, 0)->text() + " " + janela->Grade()->item(0, 1)->text();
            QTest::keyClick(janela->Grade(), Qt::Key_Escape);
        });
        QTest::mouseClick(tela.findChild<QPushButton*>("btFornecedores"), Qt::LeftButton);
        QCOMPARE(fornecedor, QStringLiteral("FRASLE FR-1"));
        // Row 1 is P002, because P003 (stock 30) comes first.
        const QModelIndex similar = tela.GradeSimilar()->model()->index(1, 0);
        QCOMPARE(similar.data().toString(), QStringLiteral("P002"));
        emit tela.GradeSimilar()->doubleClicked(similar);
        QVERIFY(PesquisaTerminou(tela));
        QCOMPARE(tela.LinhasMostradas().size(), std::size_t(1));
        QCOMPARE(tela.LinhaAtual()->CODIGO, std::string("P002"));

        // A kit without components.
        const int antes = leitor.mensagens.size();
        QTest::mouseClick(tela.findChild<QPushButton*>("btEstrutura"), Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens.size(), antes + 1);
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Nenhum componente encontrado"));
    }

    // "P&reços" and a double-click on a price ask for the two price windows with the product and the
    // customer profile; the price check gets the state discount whatever the product's flag.
    void precosPedemAsJanelasDePreco() {
        // DESCONTOMX01 is set too but is expected in neither price request; only the two discount
        // levels appear.
        m_conexao->Executa("UPDATE TB_PRODUTO SET DESCONTO01 = 10, DESCONTO02 = 5, DESCONTOMX01 = 20 "
                           "WHERE CODIGO = 'P001'");
        PedidosRegistrados registrados;
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto* cbUF = tela.findChild<QComboBox*>("cbUF");
        // setCurrentIndex does not emit activated, which the screen treats as the user's choice,
        // so it is emitted here.
        cbUF->setCurrentIndex(cbUF->findText(QStringLiteral("MG")));
        emit cbUF->activated(cbUF->currentIndex());
        auto* edCodigo = tela.findChild<QLineEdit*>("edCodigo");
        QTest::keyClicks(edCodigo, QStringLiteral("P001"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        QTest::mouseClick(tela.findChild<QPushButton*>("btPrecos"), Qt::LeftButton);
        // The double-click both requests the typed-price window and copies the label's text to the
        // clipboard.
        QTest::mouseDClick(tela.findChild<QLabel*>("lbImposto"), Qt::LeftButton);
        QCOMPARE(registrados.pedidos.size(), std::size_t(2));
        const auto& precos = std::get<PedidoPrecoProduto>(registrados.pedidos[0]);
        QCOMPARE(precos.produto, std::string("P001"));
        QCOMPARE(precos.uf, std::string("MG"));
        QCOMPARE(precos.classeCliente, std::string("ATACADO"));
        QCOMPARE(precos.cliente, std::string("000000")); // no customer in the catalogue's block
        QVERIFY((precos.descontos == std::array<double, 5>{10, 5, 0, 0, 0}));
        // P001 has ADICIONAL_ESTADO 'N', so the product-price request carries 0, while the
        // typed-price request gets MG's 5 regardless.
        QCOMPARE(precos.adicionalEstado, 0.0); // P001 takes no state discount
        QCOMPARE(std::get<PedidoPrecoDigitado>(registrados.pedidos[1]).adicionalEstado, 5.0);
        QCOMPARE(QApplication::clipboard()->text(), tela.findChild<QLabel*>("lbImposto")->text());
    }

    // Alt+L belongs to "&Limpar" and "&Lista de Preços": the result prints the list, the filters clear.
    void altLSegueOFoco() {
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        tela.show();
        QVERIFY(QTest::qWaitForWindowActive(&tela));
        auto* edDescricao = tela.findChild<QLineEdit*>("edDescricao");
        QTest::keyClicks(edDescricao, QStringLiteral("FREIO"));
        // Alt+L in a filter triggers Limpar: the filters empty and focus returns to the code
        // field.
        QTest::keyClick(edDescricao, Qt::Key_L, Qt::AltModifier);
        QVERIFY(edDescricao->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), tela.findChild<QLineEdit*>("edCodigo"));

        QTest::keyClicks(edDescricao, QStringLiteral("PASTILHA"));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        QVERIFY(tela.ResultadoAberto());
        QCOMPARE(QApplication::focusWidget(), tela.GradeProdutos());
        bool lista = false;
        NaProximaJanela<PreVisualizacaoRelatorio>([&lista](PreVisualizacaoRelatorio* previa) {
            lista = true;
            QTest::keyClick(previa, Qt::Key_Escape);
        });
        // Alt+L in the grid opens the price list instead, leaving filters and result untouched.
        QTest::keyClick(tela.GradeProdutos(), Qt::Key_L, Qt::AltModifier);
        QVERIFY(lista);
        QCOMPARE(edDescricao->text(), QStringLiteral("PASTILHA"));
        QVERIFY(tela.ResultadoAberto());
    }

    // The grid and the detail panel keep their places whatever the row's texts; "Com Imposto" is read
    // in full; a product without picture shows the background picture, or a quiet text without one;
    // the splitters are where they were left at the next start.
    void layoutEstavelImagemEDivisores() {
        // P002 gets very long texts so that its row would move the layout if the layout followed
        // its texts.
        m_conexao->Executa(
            "UPDATE TB_PRODUTO SET DESCRICAO = 'PASTILHA DE FREIO DIANTEIRA COM SENSOR DE DESGASTE "
            "CERAMICA', APLICACAO = 'GOL G5 G6 G7 1.0 1.6 2008 A 2020, VOYAGE, SAVEIRO, FOX, SPACEFOX, "
            "CROSSFOX, POLO 2003 A 2014, VIRTUS' WHERE CODIGO = 'P002'");
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        tela.resize(1100, 700);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto* edDescricao = tela.findChild<QLineEdit*>("edDescricao");
        QTest::keyClicks(edDescricao, QStringLiteral("PASTILHA"));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        auto* detalhe = tela.findChild<QWidget*>("pnDetalhe");
        auto* imagem = tela.findChild<QLabel*>("imgProduto");
        // Pending layout events are processed before the reference geometry is taken.
        QApplication::processEvents();
        const QRect grade = tela.GradeProdutos()->geometry();
        const QRect painel = detalhe->geometry();
        const QRect figura = imagem->geometry();
        // Three steps down, through P002's long texts, to P004, and every geometry stays the same.
        for (int linha = 0; linha < 3; ++linha) {
            QTest::keyClick(tela.GradeProdutos(), Qt::Key_Down);
            QApplication::processEvents();
            QCOMPARE(tela.GradeProdutos()->geometry(), grade);
            QCOMPARE(detalhe->geometry(), painel);
            QCOMPARE(imagem->geometry(), figura);
        }
        QHeaderView* titulos = tela.GradeProdutos()->horizontalHeader();
        // The column must fit its title plus a 20 px margin.
        QVERIFY(titulos->sectionSize(ModeloProdutos::LiquidoST) >
                titulos->fontMetrics().horizontalAdvance(QStringLiteral("Com Imposto")) + 20);

        // P004 has no picture of its own: the background picture; without it, a text.
        QCOMPARE(tela.LinhaAtual()->CODIGO, std::string("P004"));
        QVERIFY(!imagem->pixmap().isNull());
        // Removing the background picture leaves P005, the next row and also without a picture,
        // with only the text.
        QVERIFY(QFile::remove(QString::fromStdString(m_sessao.PastaImagens) + "fundo_produto.jpg"));
        QTest::keyClick(tela.GradeProdutos(), Qt::Key_Down);
        QVERIFY(imagem->pixmap().isNull());
        QCOMPARE(imagem->text(), QStringLiteral("Sem imagem"));

        auto* centro = tela.findChild<QSplitter*>("spCentro");
        centro->setSizes({700, 380});
        // The sizes are read back because the splitter may adjust the requested ones.
        const QList<int> tamanhos = centro->sizes();
        tela.Fecha();
        TfrmConsultaProdutos outra(*m_conexao, m_sessao);
        outra.resize(1100, 700);
        outra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outra));
        QCOMPARE(outra.findChild<QSplitter*>("spCentro")->sizes(), tamanhos);
        // Fecha stores the splitter sizes in Representante.Ini, and the next screen restores them.
        QVERIFY(!ArquivoIni(m_sessao.PastaSistema + "Representante.Ini")
                     .LeTexto("JANELAS", "CONSULTA_PRODUTOS_CENTRO_DIVISOR")
                     .empty());
    }

    // The search runs on a worker. Held at the database's lock, a search cancelled by a keystroke in a
    // filter never shows, and the one asked last does; closing the screen meanwhile neither waits for
    // the worker nor leaves it anything to touch.
    void teclaCancelaPesquisaEFecharNaoEspera() {
        LeitorMensagens leitor;
        auto tela = std::make_unique<TfrmConsultaProdutos>(*m_conexao, m_sessao);
        VigiaModelos(tela->GradeProdutos());
        tela->show();
        QVERIFY(QTest::qWaitForWindowExposed(tela.get()));
        auto* edCodigo = tela->findChild<QLineEdit*>("edCodigo");
        auto* edDescricao = tela->findChild<QLineEdit*>("edDescricao");

        // The exclusive transaction on the test's connection holds the worker at the database's
        // lock until COMMIT.
        m_conexao->Executa("BEGIN EXCLUSIVE"); // the worker waits for the database
        QTest::keyClicks(edDescricao, QStringLiteral("PASTILHA"));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QVERIFY(tela->Pesquisando());
        edDescricao->clear(); // a keystroke in a filter
        // Editing a filter cancels the pending search at once, without waiting for the blocked
        // worker.
        QVERIFY(!tela->Pesquisando());
        QTest::keyClicks(edCodigo, QStringLiteral("K100"));
        QTest::keyClick(edCodigo, Qt::Key_Return);
        QVERIFY(tela->Pesquisando());
        m_conexao->Executa("COMMIT");
        QVERIFY(PesquisaTerminou(*tela));
        // Every worker run has ended, the cancelled one included.
        QTRY_COMPARE(ui::TrabalhoMaisRecente::RunsVivas(), 0);
        // Anything the cancelled run posted is delivered here, so the checks below show that it
        // was dropped.
        QCoreApplication::processEvents(); // whatever the cancelled worker handed over
        QCOMPARE(tela->LinhasMostradas().size(), std::size_t(1));
        QCOMPARE(tela->LinhaAtual()->CODIGO, std::string("K100"));
        QCOMPARE(tela->findChild<QLabel*>("lbProdutosEncontrados")->text(),
                 QStringLiteral("1 produtos encontrados."));

        m_conexao->Executa("BEGIN EXCLUSIVE");
        QTest::keyClicks(edDescricao, QStringLiteral("PASTILHA"));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QVERIFY(tela->Pesquisando());
        // The screen is closed and destroyed while its worker is blocked; after COMMIT the worker
        // finishes with no screen, and no message may appear.
        tela->Fecha();
        tela.reset();
        m_conexao->Executa("COMMIT");
        QTRY_COMPARE(ui::TrabalhoMaisRecente::RunsVivas(), 0);
        QCoreApplication::processEvents();
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('|')));
    }

    // A broad result goes into the grid a page at a time as it scrolls; Ctrl+End and a sort take the
    // whole result; every row carries the prices the search computes all at once.
    void paginasAoRolarComOsPrecosDeTodas() {
        m_conexao->Executa("BEGIN");
        // For i = 9: Q009, stock 63 % 40 = 23, price 59, promotion 45, DESCONTO01 0. Every ninth
        // product is on promotion, and discounts cycle 0, 5, 10.
        for (int i = 1; i <= 250; ++i)
            m_conexao->Executa(fmt::format(
                "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, APLICACAO, ESTOQUE, PRECO, PROMOCAO, DESCONTO01, "
                "LIBERADO, UNIDADE, EMBALAGEM, DESCONTOAV, ADICIONAL_ESTADO) VALUES ('Q{:03}', 'PASTILHA "
                "FREIO', "
                "'UNO {}', {}, {}, {}, {}, 'S', 'JG', 1, 'S', 'N')",
                i, i, (i * 7) % 40, 50 + i, i % 9 == 0 ? 45.0 : 0.0, i % 3 * 5));
        m_conexao->Executa("COMMIT");
        TfrmConsultaProdutos tela(*m_conexao, m_sessao);
        VigiaModelos(tela.GradeProdutos());
        tela.resize(1100, 700);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        auto* edDescricao = tela.findChild<QLineEdit*>("edDescricao");
        // Counts completed searches, since the grid shows only part of the result.
        QSignalSpy concluida(&tela, &TfrmConsultaProdutos::PesquisaConcluida);
        QTest::keyClicks(edDescricao, QStringLiteral("PASTILHA"));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QTRY_COMPARE(concluida.count(), 1);
        QCOMPARE(tela.findChild<QLabel*>("lbProdutosEncontrados")->text(),
                 QStringLiteral("280 produtos encontrados."));
        QTableView* grade = tela.GradeProdutos();
        QCOMPARE(grade->model()->rowCount(), ModeloProdutos::kLinhasPorPagina);
        grade->scrollToBottom();
        // Scrolling to the bottom fetches exactly one more page.
        QCOMPARE(grade->model()->rowCount(), 2 * ModeloProdutos::kLinhasPorPagina);
        QTest::keyClick(grade, Qt::Key_End, Qt::ControlModifier);
        // Ctrl+End loads the whole result and makes the last product current.
        QCOMPARE(grade->model()->rowCount(), 280);
        QCOMPARE(tela.LinhaAtual()->CODIGO, std::string("Q250"));

        FiltroProdutos filtro;
        filtro.Descricao = "PASTILHA";
        filtro.UF = "SP";
        // A separate query built from the same session settings and the screen's customer profile
        // gives the expected text of every row and column.
        ConsultaProdutos todas(
            *m_conexao,
            ConfiguracaoPrecosDaSessao(m_sessao, ConsultaProdutos::LeDadosFiscaisEmpresa(*m_conexao)));
        todas.Perfil() = tela.Perfil();
        const std::vector<LinhaProduto> esperadas = todas.Pesquisa(filtro).Linhas;
        QCOMPARE(static_cast<int>(esperadas.size()), 280);
        for (int r = 0; r < 280; ++r)
            for (int coluna : {ModeloProdutos::CODIGO, ModeloProdutos::InfEstoque, ModeloProdutos::Liquido,
                               ModeloProdutos::LiquidoST, ModeloProdutos::LiquidoPromocao})
                QCOMPARE(grade->model()->index(r, coluna).data().toString(),
                         ModeloProdutos::Texto(esperadas[static_cast<std::size_t>(r)], coluna));

        // A new search starts again from one page; sorting by stock orders all of its rows.
        QTest::keyClicks(edDescricao, QStringLiteral(" "));
        QTest::keyClick(edDescricao, Qt::Key_Return);
        QVERIFY(PesquisaTerminou(tela));
        QCOMPARE(grade->model()->rowCount(), ModeloProdutos::kLinhasPorPagina);
        // Sorting by stock loads all 280 rows before ordering them ascending.
        emit grade->horizontalHeader()->sectionClicked(ModeloProdutos::InfEstoque);
        const std::vector<LinhaProduto> ordenadas = tela.LinhasMostradas();
        QCOMPARE(ordenadas.size(), std::size_t(280));
        QVERIFY(std::is_sorted(
            ordenadas.begin(), ordenadas.end(),
            [](const LinhaProduto& a, const LinhaProduto& b) { return a.ESTOQUE < b.ESTOQUE; }));
    }

private:
    // Recreated by init for each test and released by cleanup, connection first.
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
    TSessaoSistema m_sessao;
};

SISREP_TESTE_TELA_MAIN(ConsultaProdutosUiTest)
#include "ConsultaProdutosUiTest.moc"
