/*
 * Checks screen helpers: the date picker opened by SelecionaData, filling a combo from a table,
 * reordering grid columns by header name, and looking up a screen index by class name. The picker
 * is reached through QApplication::activePopupWidget from a timer set before the blocking call.
 * The combo reads from a database created in a temporary folder.
 */
#include "app/SessaoSistema.h"
#include "common/Relogio.h"
#include "common/ui/FuncoesTela.h"
#include "common/ui/untBuscaData.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>

using namespace sisrep;

class FuncoesTelaTest : public QObject {
    Q_OBJECT

private slots:
    void seletorDeDataEscreveNoCampo() {
        QWidget janela;
        auto* campo = new QLineEdit(&janela);
        janela.show();
        // The picker is a pop-up: it is found as the active pop-up, and closed in any case.
        RelogioFixo relogio("2028-02-29 00:20:00");
        QDate aberturaComHoje;
        // The timer fires inside the picker's own loop 100 ms after the call below starts; if no
        // picker is the active pop-up by then, the callback returns without acting.
        QTimer::singleShot(100, [&aberturaComHoje] {
            auto* seletor = qobject_cast<TfrmBuscaData*>(QApplication::activePopupWidget());
            if (!seletor)
                return;
            aberturaComHoje = seletor->Calendario()->selectedDate();
            seletor->Calendario()->setSelectedDate(QDate(2026, 3, 9));
            QTest::keyClick(seletor->Calendario(), Qt::Key_Return);
            if (seletor->isVisible())
                seletor->reject();
        });
        SelecionaData(campo);
        QCOMPARE(aberturaComHoje, QDate(2028, 2, 29));
        QCOMPARE(campo->text(), QStringLiteral("09/03/2026"));
        QCOMPARE(SessaoSistema().DataSelecionada, double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 9))));

        QTimer::singleShot(100, [] {
            if (QWidget* seletor = QApplication::activePopupWidget())
                QTest::keyClick(seletor, Qt::Key_Escape);
        });
        SelecionaData(campo);
        QCOMPARE(campo->text(), QStringLiteral("09/03/2026"));
        // Cancelling keeps the earlier text in the field but resets the session date to 0.
        QCOMPARE(SessaoSistema().DataSelecionada, 0.0);
    }

    void comboColunasETelas() {
        test::PastaTemporaria pasta;
        // A fresh database file in a temporary folder, so each run starts with no tables.
        Conexao conexao(pasta.Arquivo("DADOS.FRM"), true);
        conexao.Executa("CREATE TABLE TB_FILIAIS (CODIGO INTEGER, NOME VARCHAR(40));"
                        "INSERT INTO TB_FILIAIS VALUES (3, 'MATRIZ'), (5, 'CAMPINAS'), (5, 'CAMPINAS');");
        QComboBox combo;
        // From three rows, the blank first item and the merged duplicate CAMPINAS give 3 items,
        // with the blank one selected; each item's data holds the code.
        CarregaCombo("NOME", "TB_FILIAIS", "CODIGO", true, &combo, conexao);
        QCOMPARE(combo.count(), 3);
        QCOMPARE(combo.itemText(0), QString());
        QCOMPARE(combo.currentIndex(), 0);
        QCOMPARE(combo.itemData(combo.findText(QStringLiteral("CAMPINAS"))).toInt(), 5);

        QStandardItemModel modelo(0, 3);
        modelo.setHorizontalHeaderLabels({QStringLiteral("CODIGO"), QStringLiteral("DESCRICAO"), QStringLiteral("PRECO")});
        QTableView grade;
        grade.setModel(&modelo);
        // Header names match regardless of case. The listed columns move to the front in the given
        // order, and the rest follow in their old order: PRECO, CODIGO, DESCRICAO.
        OrdenaColunas(&grade, {QStringLiteral("preco"), QStringLiteral("codigo")});
        QCOMPARE(grade.horizontalHeader()->logicalIndex(0), 2);
        QCOMPARE(grade.horizontalHeader()->logicalIndex(1), 0);
        QCOMPARE(grade.horizontalHeader()->logicalIndex(2), 1);

        // A lower-case class name is still found, while an unknown name gives -1.
        QVERIFY(IndiceTela(QStringLiteral("qtableview")) >= 0);
        QCOMPARE(IndiceTela(QStringLiteral("TfrmNaoExiste")), -1);
    }
};

QTEST_MAIN(FuncoesTelaTest)
#include "FuncoesTelaTest.moc"
