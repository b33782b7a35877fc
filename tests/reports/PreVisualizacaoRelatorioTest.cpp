/*
 * Qt Test cases that open PreVisualizacaoRelatorio on the sample sales report and drive it with
 * key presses. They cover page navigation, closing with Esc, export through Ctrl+S, window
 * placement and the MostraRelatorio entry point. Widgets are found by object name, such as
 * lbPagina, lbSituacao and barraPrevia. Dialogs the preview opens are handled by a callback given
 * to NaProximaJanela before the key that opens them. Each slot builds its own preview, and the
 * slot that changes the global session restores it on exit.
 */
#include "ApoioRelatorios.h"
#include "RelatorioExemplo.h"

#include "common/SessaoSistema.h"
#include "reports/PreVisualizacaoRelatorio.h"
#include "support/LeitorMensagens.h"
#include "support/NaProximaJanela.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QToolBar>
#include <QtTest>

using namespace sisrep;

// Drives the modal preview with the keyboard, on the offscreen platform.
class PreVisualizacaoRelatorioTest : public QObject {
    Q_OBJECT

private slots:
    void abreNavegaEFechaComEsc() {
        PreVisualizacaoRelatorio visualizacao(test::RelatorioVendas(40));
        visualizacao.show();
        QVERIFY(QTest::qWaitForWindowExposed(&visualizacao));
        // The page count is polled with QTRY_VERIFY, as it may be ready only after events run once
        // the window is shown.
        QTRY_VERIFY(visualizacao.Paginas() >= 3);
        auto* pagina = visualizacao.findChild<QLabel*>(QStringLiteral("lbPagina"));
        QVERIFY(pagina);
        QCOMPARE(pagina->text(), QStringLiteral("Página 1 de %1").arg(visualizacao.Paginas()));
        // PageDown moves one page forward and the label follows; Ctrl+End below jumps to the last
        // page.
        QTest::keyClick(&visualizacao, Qt::Key_PageDown);
        QCOMPARE(visualizacao.PaginaAtual(), 2);
        QCOMPARE(pagina->text(), QStringLiteral("Página 2 de %1").arg(visualizacao.Paginas()));
        QTest::keyClick(&visualizacao, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(visualizacao.PaginaAtual(), visualizacao.Paginas());
        QTest::keyClick(&visualizacao, Qt::Key_Escape);
        QTRY_VERIFY(!visualizacao.isVisible());
        // Esc closes the dialog as rejected.
        QCOMPARE(visualizacao.result(), int(QDialog::Rejected));
    }

    // Ctrl+S opens the save dialog with PDF chosen; a typed ".xlsx" asks for the spreadsheet.
    void exportaPeloTeclado_data() {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QByteArray>("assinatura");
        // A name without an extension gets .pdf from the chosen PDF filter. A ".xlsx" name gives a
        // spreadsheet, whose file starts with PK, the zip signature.
        QTest::newRow("PDF por padrão") << QStringLiteral("vendas") << QByteArray("%PDF");
        QTest::newRow("planilha pela extensão") << QStringLiteral("vendas.xlsx") << QByteArray("PK");
    }
    void exportaPeloTeclado() {
        QFETCH(QString, nome);
        QFETCH(QByteArray, assinatura);
        QTemporaryDir pasta;
        PreVisualizacaoRelatorio visualizacao(test::RelatorioVendas(3));
        // Export goes to this temporary folder, so the typed file name is resolved inside it.
        visualizacao.DefinePastaExportacao(pasta.path());
        visualizacao.show();
        QVERIFY(QTest::qWaitForWindowExposed(&visualizacao));
        QString filtro;
        // The callback reads the selected filter, types the name into the dialog's file name field
        // and accepts with Return.
        test::NaProximaJanela<QFileDialog>([&](QFileDialog* dialogo) {
            filtro = dialogo->selectedNameFilter();
            auto* campo = dialogo->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QVERIFY(campo);
            campo->selectAll();
            QTest::keyClicks(campo, nome);
            QTest::keyClick(campo, Qt::Key_Return);
        });
        QTest::keyClick(&visualizacao, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(filtro, QStringLiteral("Documento PDF (*.pdf)"));
        // Same rule as the dialog: a name without a dot gets .pdf added.
        const QString arquivo =
            pasta.filePath(nome.contains(QLatin1Char('.')) ? nome : nome + QStringLiteral(".pdf"));
        QVERIFY2(QFile::exists(arquivo), qPrintable(arquivo));
        QVERIFY(test::LeArquivo(arquivo).startsWith(assinatura));
        auto* situacao = visualizacao.findChild<QLabel*>(QStringLiteral("lbSituacao"));
        QVERIFY(situacao);
        // The status label shows the exported path with native separators.
        QCOMPARE(situacao->text(),
                 QStringLiteral("Relatório exportado para ") + QDir::toNativeSeparators(arquivo));
        visualizacao.reject();
    }

    // The window fits the screen with "&Fechar" on its bar, exports into the PDF folder (made when
    // missing), and opens where it was left, also at the next start of the program.
    void cabeNaTelaExportaNaPastaPdfELembraAJanela() {
        QTemporaryDir pasta;
        TSessaoSistema& sessao = SessaoSistema();
        // antes is a copy of the session taken now. The guard writes it back on any exit, also
        // when a QVERIFY returns early, so other slots see the session unchanged.
        const auto restaura = qScopeGuard([&sessao, antes = sessao] { sessao = antes; });
        sessao.PastaSistema = pasta.path().toStdString() + "/";
        // The PDF folder does not exist yet in the fresh temporary folder.
        sessao.PastaPdf = pasta.path().toStdString() + "/PDF/";
        QRect deixada;
        {
            PreVisualizacaoRelatorio visualizacao(test::RelatorioVendas(3));
            visualizacao.show();
            QVERIFY(QTest::qWaitForWindowExposed(&visualizacao));
            QVERIFY(visualizacao.screen()->availableGeometry().contains(visualizacao.frameGeometry()));
            auto* barra = visualizacao.findChild<QToolBar*>(QStringLiteral("barraPrevia"));
            auto* fechar = visualizacao.findChild<QAction*>(QStringLiteral("acaoFechar"));
            QVERIFY(barra && fechar);
            QVERIFY(barra->widgetForAction(fechar)->isVisible());
            QString aberta;
            test::NaProximaJanela<QFileDialog>([&aberta](QFileDialog* dialogo) {
                aberta = dialogo->directory().absolutePath();
                dialogo->reject();
            });
            QTest::keyClick(&visualizacao, Qt::Key_S, Qt::ControlModifier);
            // The dialog must open in PastaPdf; both sides are made absolute so the trailing slash
            // does not matter.
            QCOMPARE(aberta, QDir(pasta.filePath(QStringLiteral("PDF"))).absolutePath());
            // The window is moved and then closed with Esc; leaving the block destroys this
            // preview before the second one opens.
            visualizacao.setGeometry(40, 30, 600, 400);
            deixada = visualizacao.geometry();
            QTest::keyClick(&visualizacao, Qt::Key_Escape);
        }
        PreVisualizacaoRelatorio outra(test::RelatorioVendas(3));
        outra.show();
        QVERIFY(QTest::qWaitForWindowExposed(&outra));
        // A new preview of the same report reopens at the geometry left by the first.
        QCOMPARE(outra.geometry(), deixada);
        outra.reject();
    }

    void definicaoInvalidaMostraErro() {
        DefinicaoRelatorio definicao = test::RelatorioVendas(1);
        definicao.colunas[0].campo = QStringLiteral("NAOEXISTE");
        test::LeitorMensagens leitor;
        // MostraRelatorio reports the bad definition as one message, prefixed with "Erro na
        // visualização do relatório: ", instead of letting the error reach the caller.
        MostraRelatorio(definicao);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral(
                     "Erro na visualização do relatório: Campo do relatório não encontrado: NAOEXISTE")});
    }

    void mostraRelatorioModal() {
        bool aberta = false;
        // The callback records whether the window is modal and closes it with Esc, so
        // MostraRelatorio can return.
        test::NaProximaJanela<PreVisualizacaoRelatorio>([&](PreVisualizacaoRelatorio* janela) {
            aberta = janela->isModal();
            QTest::keyClick(janela, Qt::Key_Escape);
        });
        MostraRelatorio(test::RelatorioVendas(2));
        QVERIFY(aberta);
    }
};

// QTEST_MAIN creates the application and runs each private slot; the .moc include is needed
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(PreVisualizacaoRelatorioTest)
#include "PreVisualizacaoRelatorioTest.moc"
