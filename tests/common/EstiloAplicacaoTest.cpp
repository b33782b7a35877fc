#include "common/ui/EstiloAplicacao.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace sisrep;

class EstiloAplicacaoTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { ui::AplicaEstilo(*qApp); }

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
        QVERIFY(QTest::qWaitForWindowExposed(&janela));

        codigo->setFocus();
        QTest::keyClicks(codigo, QStringLiteral("ab-1"));
        QCOMPARE(codigo->text(), QStringLiteral("AB-1"));
        QTest::keyClick(codigo, Qt::Key_Return);
        QTRY_COMPARE(QApplication::focusWidget(), busca);

        QSignalSpy pesquisou(busca, &QLineEdit::returnPressed);
        QTest::keyClick(busca, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(pesquisou.count(), 1);
        QCOMPARE(QApplication::focusWidget(), busca);
    }

    void coresDoCampoEmFocoEDasLinhasDaGrade() {
        const QString estilo = qApp->styleSheet();
        QVERIFY(estilo.contains(QStringLiteral("rgb(255,255,221)")));
        QVERIFY(estilo.contains(QStringLiteral("rgb(250,248,245)")));
        QCOMPARE(qApp->palette().color(QPalette::AlternateBase), QColor(250, 248, 245));
    }
};

QTEST_MAIN(EstiloAplicacaoTest)
#include "EstiloAplicacaoTest.moc"
