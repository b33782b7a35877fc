/*
 * Checks the application-wide widget behaviour in real, shown windows under
 * SISREP_TESTE_TELA_MAIN. Enter moves focus to the next field, except in fields marked with
 * ui::EnterProprio and in Qt's own dialogs, where it keeps its usual meaning. ui::Maiusculas
 * upper-cases typed text. The painted colours of focused, unfocused and read-only line edits and
 * of alternating grid rows must match fixed values.
 */
#include "common/ui/EstiloAplicacao.h"
#include "support/MainTela.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

using namespace sisrep;

class EstiloAplicacaoTest : public QObject {
    Q_OBJECT

private slots:

    // Return in the upper-case field moves focus to busca, the next widget in creation order.
    // There, keypad Enter must fire returnPressed once and leave focus in place.
    void enterPassaAoProximoCampoSalvoQuandoOCampoTemEnterProprio() {
        QWidget janela;
        auto* codigo = new QLineEdit(&janela);
        auto* busca = new QLineEdit(&janela);
        auto* combo = new QComboBox(&janela);
        combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
        auto* layout = new QVBoxLayout(&janela);
        layout->addWidget(codigo);
        layout->addWidget(busca);
        layout->addWidget(combo);
        ui::EnterProprio(busca);
        ui::Maiusculas(codigo);
        janela.show();
        // Key events need a mapped window, so they are sent only once it is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        codigo->setFocus();
        QTest::keyClicks(codigo, QStringLiteral("ab-1"));
        QCOMPARE(codigo->text(), QStringLiteral("AB-1"));
        QTest::keyClick(codigo, Qt::Key_Return);
        // QTRY_ retries because the focus change may arrive through the event loop rather than at
        // once.
        QTRY_COMPARE(QApplication::focusWidget(), busca);

        QSignalSpy pesquisou(busca, &QLineEdit::returnPressed);
        // The keypad Enter key, sent with KeypadModifier, must also reach the field's own handler.
        QTest::keyClick(busca, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(pesquisou.count(), 1);
        QCOMPARE(QApplication::focusWidget(), busca);
    }

    void enterNosDialogosDoQtFicaComOBotaoPadrao() {
        // Enter in the export dialog's file name must save, not move to the next field.
        QFileDialog dialogo;
        // The Qt-drawn dialog rather than the platform one, so its name field can be found by
        // object name and typed into.
        dialogo.setOption(QFileDialog::DontUseNativeDialog);
        dialogo.setAcceptMode(QFileDialog::AcceptSave);
        dialogo.setDirectory(QDir::tempPath());
        dialogo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialogo));
        // fileNameEdit is the object name of the name field inside QFileDialog's own widgets; the
        // test stops here if it is absent.
        auto* nome = dialogo.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nome);
        nome->setFocus();
        QTest::keyClicks(nome, QStringLiteral("relatorio-teste.pdf"));
        QSignalSpy escolheu(&dialogo, &QFileDialog::fileSelected);
        QTest::keyClick(nome, Qt::Key_Return);
        QTRY_COMPARE(escolheu.count(), 1);
        // fileSelected carries the full path, so only its end is compared with the typed name.
        QVERIFY(escolheu.first().first().toString().endsWith(QStringLiteral("relatorio-teste.pdf")));
    }

    // What the user sees, read from the painted widgets: the field with the cursor is light yellow (a
    // read-only one is not), the others white; the grid's rows alternate white and a warm grey.
    void coresDoCampoEmFocoEDasLinhasDaGrade() {
        QWidget janela;
        auto* emFoco = new QLineEdit(&janela);
        auto* outro = new QLineEdit(&janela);
        auto* somenteLeitura = new QLineEdit(&janela);
        somenteLeitura->setReadOnly(true);
        auto* grade = new QTableView(&janela);
        // Four rows give two of each colour, and NoSelection keeps a selection highlight out of
        // the sampled pixels.
        QStandardItemModel linhas(4, 2);
        grade->setModel(&linhas);
        grade->setAlternatingRowColors(true);
        grade->setSelectionMode(QAbstractItemView::NoSelection);
        auto* layout = new QVBoxLayout(&janela);
        for (QWidget* w : {static_cast<QWidget*>(emFoco), static_cast<QWidget*>(outro),
                           static_cast<QWidget*>(somenteLeitura), static_cast<QWidget*>(grade)})
            layout->addWidget(w);
        janela.resize(300, 300);
        janela.show();
        // Waits for activation and not only exposure, because keyboard focus is given only within
        // the active window.
        QVERIFY(QTest::qWaitForWindowActive(&janela));

        const QColor amarelo(255, 255, 221);
        // Samples the centre pixel of the widget's own rendering, which for an empty line edit is
        // its background.
        const auto meio = [](QWidget* campo) {
            return campo->grab().toImage().pixelColor(campo->rect().center());
        };
        emFoco->setFocus();
        QTRY_VERIFY(emFoco->hasFocus());
        QCOMPARE(meio(emFoco), amarelo);
        QCOMPARE(meio(outro), QColor(Qt::white));
        // Moving focus to the read-only field checks two rules: it stays white, and the field that
        // lost focus turns white again.
        somenteLeitura->setFocus();
        QTRY_VERIFY(somenteLeitura->hasFocus());
        QCOMPARE(meio(somenteLeitura), QColor(Qt::white));
        QCOMPARE(meio(emFoco), QColor(Qt::white));

        // One grab of the viewport, sampled at the centre of each row's first cell: even rows must
        // be white and odd rows grey.
        const QImage imagem = grade->viewport()->grab().toImage();
        for (int linha = 0; linha < linhas.rowCount(); ++linha) {
            const QPoint ponto = grade->visualRect(linhas.index(linha, 0)).center();
            QCOMPARE(imagem.pixelColor(ponto), linha % 2 ? QColor(250, 248, 245) : QColor(Qt::white));
        }
    }
};

SISREP_TESTE_TELA_MAIN(EstiloAplicacaoTest)
#include "EstiloAplicacaoTest.moc"
