// The shared pieces of the screens' layout: grid columns sized to their titles and contents, labels of
// whole lines, dialogs centred over their parent; with the application's own style.
#include "common/ui/LarguraColunas.h"
#include "common/ui/PosicaoJanela.h"
#include "common/ui/RotuloLinhas.h"
#include "support/MainTela.h"

#include <QDialog>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace sisrep;

// Each slot builds its own widgets on the stack, so nothing carries over between tests; the grid
// and label checks show the window and wait for exposure before reading real sizes.
class LayoutTelasTest : public QObject {
    Q_OBJECT

private slots:
    void colunasCabemTitulosEONomeFicaComORestante() {
        QWidget janela;
        auto* grade = new QTableView(&janela);
        auto* modelo = new QStandardItemModel(0, 4, grade);
        modelo->setHorizontalHeaderLabels({QStringLiteral("Número Pedido"), QStringLiteral("Cliente"),
                                           QStringLiteral("Limite Disponível"), QStringLiteral("UF")});
        grade->setModel(modelo);
        // AjustaColunas is set before any rows exist and before the grid is shown, so the checks
        // below prove it reacts to rows appended later and to window resizes; column 1 is the one
        // given here and the one expected to take the spare width.
        ui::AjustaColunas(grade, 1);
        (new QVBoxLayout(&janela))->addWidget(grade);
        janela.resize(1000, 400);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QHeaderView* titulos = grade->horizontalHeader();

        // A new result: the widths follow it, each title whole, the name column taking the rest.
        const QString longo(
            QStringLiteral("AUTO PEÇAS E ACESSÓRIOS AUTOMOTIVOS DO VALE DO PARAÍBA LTDA - ME"));
        for (int i = 0; i < 30; ++i)
            modelo->appendRow({new QStandardItem(QString::number(100000 + i)), new QStandardItem(longo),
                               new QStandardItem(QStringLiteral("1.234.567,89")), new QStandardItem("SP")});
        // This polls until the first column reaches its title's hint, so the checks do not depend
        // on when the adjustment runs; qWait(0) then lets pending events finish before the other
        // columns are read.
        QTRY_VERIFY(titulos->sectionSize(0) >= titulos->sectionSizeHint(0));
        QTest::qWait(0);
        for (int coluna : {0, 2, 3}) {
            QVERIFY2(titulos->sectionSize(coluna) >= titulos->sectionSizeHint(coluna),
                     qPrintable(modelo->headerData(coluna, Qt::Horizontal).toString()));
            // The 250-pixel ceiling shows the short columns were not stretched to share the spare
            // width.
            QVERIFY(titulos->sectionSize(coluna) < 250);
        }
        QVERIFY2(titulos->sectionSize(1) > 400, "o nome fica com o espaço que sobra");
        // The sections add up to exactly the viewport width: no gap on the right and no sideways
        // scroll at 1000 pixels.
        QCOMPARE(titulos->length(), grade->viewport()->width());

        // A narrower window narrows the name, not the others; too narrow, the name keeps its title
        // whole and the grid scrolls sideways.
        const int numero = titulos->sectionSize(0);
        // At 700 pixels only the name column may shrink; column 0 keeping the width saved above
        // shows the others stay put.
        janela.resize(700, 400);
        QTRY_VERIFY(titulos->sectionSize(1) < 400);
        QCOMPARE(titulos->sectionSize(0), numero);
        // At 250 pixels the columns cannot fit. The header grows past the viewport, so the grid
        // scrolls, while the name column still holds at least its title's hint.
        janela.resize(250, 400);
        QTRY_VERIFY(titulos->length() > grade->viewport()->width());
        QVERIFY(titulos->sectionSize(1) >= titulos->sectionSizeHint(1));
    }

    // Each row gives a text, the number of lines expected within 240 pixels and at most 3 lines,
    // and whether the last line must end in an ellipsis. An empty text yields no lines at all.
    void linhasInteirasComReticenciasNaUltima_data() {
        QTest::addColumn<QString>("texto");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<bool>("reticencias");
        QTest::newRow("curto") << QStringLiteral("GOL 1.6") << 1 << false;
        QTest::newRow("vazio") << QString() << 0 << false;
        QTest::newRow("longo")
            << QStringLiteral("GOL 1.0 8V 16V / PARATI / SAVEIRO / VOYAGE 2008 EM DIANTE ").repeated(8) << 3
            << true;
    }

    void linhasInteirasComReticenciasNaUltima() {
        QFETCH(QString, texto);
        QFETCH(int, linhas);
        QFETCH(bool, reticencias);
        QFont fonte;
        // The long row repeats its text 8 times, far more than 3 lines of 240 pixels hold, so it
        // must come back cut to 3 lines with the last one marked.
        const QStringList mostradas = ui::LinhasQueCabem(texto, fonte, 240, 3);
        QCOMPARE(mostradas.size(), linhas);
        for (const QString& linha : mostradas)
            QVERIFY2(QFontMetrics(fonte).horizontalAdvance(linha) <= 240, qPrintable(linha));
        // 0x2026 is the horizontal ellipsis; the isEmpty guard keeps the empty case from calling
        // last() on an empty list.
        QCOMPARE(!mostradas.isEmpty() && mostradas.last().endsWith(QChar(0x2026)), reticencias);
    }

    void rotuloTemAAlturaDasSuasLinhasComOEstiloDaFolha() {
        QWidget janela;
        auto* rotulo = new ui::RotuloLinhas(3, &janela);
        // The catalogue's detail style, and a font the style sheet changes after the label was made.
        rotulo->setStyleSheet(QStringLiteral(
            "background: white; padding: 1px 3px; border: 1px solid rgb(220,220,228); font-size: 15pt;"));
        // The style sheet sets 15pt after the label was built for 3 lines. The height check then
        // shows the label follows the style's font and keeps room for padding and border outside
        // contentsRect.
        rotulo->setText(QStringLiteral("PALIO / SIENA / STRADA 1.0 1.3 1.4 8V 16V FIRE ").repeated(10));
        (new QVBoxLayout(&janela))->addWidget(rotulo);
        janela.resize(300, 200);
        janela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&janela));
        QVERIFY2(rotulo->contentsRect().height() >= 3 * rotulo->fontMetrics().lineSpacing(),
                 "as três linhas cabem inteiras");
        // This confirms the style sheet really enlarged the font; with the default font the height
        // check above would prove nothing.
        QVERIFY(rotulo->fontMetrics().lineSpacing() > QFontMetrics(QFont()).lineSpacing());
    }

    void popupPertoDaBordaVoltaParaDentroDaTela() {
        QDialog janela;
        janela.resize(400, 300);
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        // The corner is put 50 by 20 pixels from the bottom-right of the available area, so the
        // 400x300 dialog hangs off the screen until MantemNaTela moves it back.
        janela.move(area.right() - 50, area.bottom() - 20);
        ui::MantemNaTela(&janela);
        QVERIFY(area.contains(janela.frameGeometry()));
    }

    void dialogoCentradoSobreOPai() {
        QWidget pai;
        pai.setGeometry(100, 100, 1000, 600);
        pai.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pai));
        QDialog dialogo(&pai);
        dialogo.resize(400, 200);
        ui::CentraSobre(&dialogo, &pai);
        const QPoint centroPai = pai.mapToGlobal(pai.rect().center());
        // A two-pixel tolerance allows for rounding when halving the sizes.
        QVERIFY((dialogo.frameGeometry().center() - centroPai).manhattanLength() <= 2);
    }
};

SISREP_TESTE_TELA_MAIN(LayoutTelasTest)
#include "LayoutTelasTest.moc"
