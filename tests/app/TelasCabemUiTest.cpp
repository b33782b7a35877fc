// What a 1280×800 display shows: every screen of the side bar opened in the real main window of that
// size leaves the window as it was (no screen widens it past the display), and the order status opens
// centred over the window that asks for it. With SISREP_CAPTURAS=<folder> each screen is also saved as
// a PNG there, to look at.
#include "common/LinhasTrabalho.h"
#include "common/ui/AplicacaoSisrep.h"
#include "common/ui/PedidosTela.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TelaEmbutida.h"
#include "orders/ui/untConsultaStatusPedidos.h"
#include "support/AplicacaoDemo.h"
#include "support/LeitorMensagens.h"
#include "support/NaProximaJanela.h"

#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryFile>
#include <QTest>

#include <memory>

using namespace sisrep;

// Shares one demo application and its main window across every test function, so screens opened by
// one test stay open in the window for the next.
class TelasCabemUiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<test::LeitorMensagens> m_leitor;
    std::unique_ptr<test::AplicacaoDemo> m_app;
    // Same size as the offscreen screen described in main.
    static constexpr QSize kTela{1280, 800};

    // Saves a PNG only when SISREP_CAPTURAS is set; a failed save fails the test.
    void Captura(QWidget* janela, const QString& nome) {
        const QString pasta = qEnvironmentVariable("SISREP_CAPTURAS");
        if (!pasta.isEmpty())
            QVERIFY(janela->grab().save(QDir(pasta).filePath(nome + QStringLiteral(".png"))));
    }

private slots:
    void initTestCase() {
        // The message reader is created before the application and destroyed after it, so it spans
        // the application's whole life.
        m_leitor = std::make_unique<test::LeitorMensagens>();
        m_app = std::make_unique<test::AplicacaoDemo>();
        m_app->Principal().resize(kTela);
        // Waits until the resize has taken effect before any screen is opened.
        QTRY_COMPARE(m_app->Principal().size(), kTela);
    }

    void cleanupTestCase() {
        m_app.reset();
        m_leitor.reset();
    }

    void cadaTelaCabe_data() {
        // One data row per side-bar button, named after the button.
        QTest::addColumn<QString>("botao");
        for (const char* botao :
             {"btProdutos", "btPromocao", "btLancamentos", "btIncPed", "btConsultaPedido",
              "btConsultaClientes", "btConsultaCadastro", "btAgenda", "btProdutosFaturados", "btPedidosMes",
              "btMontagemPromocao", "btRankingProdutos", "btRankingClientes", "btRankingVendedor",
              "btGrafico", "btGrafico6meses", "btAvisos"})
            QTest::newRow(botao) << QString::fromUtf8(botao);
    }

    void cadaTelaCabe() {
        QFETCH(QString, botao);
        TfrmPrincipal& principal = m_app->Principal();
        QPushButton* lateral = principal.Botao(botao.toStdString());
        QVERIFY(lateral);
        // A screen's first search (the agenda's) holds the side bar until it ends.
        QTRY_VERIFY_WITH_TIMEOUT(lateral->isEnabled(), 20000);
        QTest::mouseClick(lateral, Qt::LeftButton);
        // Waits until no worker line is alive, then 100 ms more for queued events, before
        // measuring.
        QVERIFY(QTest::qWaitFor([] { return LinhasTrabalho::Vivas() == 0; }, 20000));
        QTest::qWait(100);
        // The current page of the pnPrincipal stack is the screen just opened.
        const auto* area = principal.findChild<QStackedWidget*>(QStringLiteral("pnPrincipal"));
        QWidget* tela = area->currentWidget();
        QVERIFY(qobject_cast<TelaEmbutida*>(tela));
        // The window keeps its size: no screen's minimum made it wider or taller.
        QCOMPARE(principal.size(), kTela);
        QVERIFY2(tela->minimumSizeHint().width() <= area->width(),
                 qPrintable(QStringLiteral("%1 pede %2 px de %3")
                                .arg(tela->objectName())
                                .arg(tela->minimumSizeHint().width())
                                .arg(area->width())));
        QVERIFY(tela->minimumSizeHint().height() <= area->height());
        Captura(&principal, botao);
        // With the screen's first result, when its search needs nothing typed.
        for (QPushButton* pesquisa : tela->findChildren<QPushButton*>())
            if (pesquisa->objectName().startsWith(QStringLiteral("btPesquisar")) && pesquisa->isEnabled()) {
                QTest::mouseClick(pesquisa, Qt::LeftButton);
                QVERIFY(QTest::qWaitFor([] { return LinhasTrabalho::Vivas() == 0; }, 20000));
                QTest::qWait(100);
                QCOMPARE(principal.size(), kTela);
                Captura(&principal, botao + QStringLiteral("-pesquisa"));
                break;
            }
    }

    // The new promotion's description shows its 40 characters whole.
    void descricaoDaPromocaoCabe() {
        TfrmPrincipal& principal = m_app->Principal();
        QTRY_VERIFY_WITH_TIMEOUT(principal.Botao("btMontagemPromocao")->isEnabled(), 20000);
        QTest::mouseClick(principal.Botao("btMontagemPromocao"), Qt::LeftButton);
        auto* nova = principal.findChild<QPushButton*>(QStringLiteral("btNovaPromocao"));
        QVERIFY(nova && nova->isEnabled());
        int largura = 0, precisa = 0;
        // Installed before the click because the dialog blocks once shown; the handler fills and
        // measures the field, then rejects the dialog.
        test::NaProximaJanela<QInputDialog>([&largura, &precisa](QInputDialog* dialogo) {
            auto* campo = dialogo->findChild<QLineEdit*>();
            campo->setText(QString(40, QLatin1Char('N')));
            largura = campo->width();
            precisa = campo->fontMetrics().horizontalAdvance(campo->text());
            dialogo->reject();
        });
        QTest::mouseClick(nova, Qt::LeftButton);
        // The field must be wider than the text's advance in the field's own font.
        QVERIFY2(largura > precisa, qPrintable(QStringLiteral("%1 px para %2").arg(largura).arg(precisa)));
    }

    void statusCentradoSobreAJanelaPrincipal() {
        TfrmPrincipal& principal = m_app->Principal();
        QRect quadro;
        test::NaProximaJanela<TfrmConsultaStatusPedidos>([&quadro](TfrmConsultaStatusPedidos* status) {
            quadro = status->frameGeometry();
            status->close();
        });
        const std::string cliente = m_app->Texto(
            "SELECT CAST(CAST(CODIGO AS INTEGER) AS TEXT) FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
        // Opens the status screen through the registry, the same way another screen would for that
        // customer.
        RegistroTelas::Instancia().Abre(PedidoStatusPedidos{cliente, "CLIENTE"});
        QVERIFY(quadro.isValid());
        const QPoint centro = principal.frameGeometry().center();
        // The two centres may differ by at most 40 px in x plus y.
        QVERIFY2((quadro.center() - centro).manhattanLength() <= 40,
                 qPrintable(QStringLiteral("centro %1,%2 e não %3,%4")
                                .arg(quadro.center().x())
                                .arg(quadro.center().y())
                                .arg(centro.x())
                                .arg(centro.y())));
    }
};

// The offscreen platform's screen is 800×600 unless told otherwise: this test's display is 1280×800.
int main(int argc, char** argv) {
    // The JSON file describing the screen must exist while the application runs, so it is kept
    // until main returns.
    QTemporaryFile configuracao(QDir::tempPath() + QStringLiteral("/sisrep-tela-XXXXXX.json"));
    if (!configuracao.open())
        return EXIT_FAILURE;
    // One 1280×800 screen at 96 dpi with device ratio 1, so logical and device pixels match.
    configuracao.write(R"({"screens": [{"name": "tela", "x": 0, "y": 0, "width": 1280, "height": 800,
                           "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    // Flushed so the platform plugin reads the full text from the file.
    configuracao.flush();
    // Set before AplicacaoSisrep is built, because Qt chooses the platform when the application
    // object is created.
    qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen:configfile=") + configuracao.fileName().toUtf8());
    sisrep::ui::AplicacaoSisrep aplicacao(argc, argv);
    TelasCabemUiTest teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}
#include "TelasCabemUiTest.moc"
