/*
 * Drives the date picker opened by SelecionaData under a fixed clock. A callback registered with
 * NaProximaJanela reads the picker's initial date, picks another date and presses Return; the test
 * then checks the field and the session date. A second run cancels with Escape.
 */
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/ui/untBuscaData.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QTest>

using namespace sisrep;

class BuscaDataTest : public QObject {
    Q_OBJECT

private slots:
    void seletorDeDataEscreveNoCampo() {
        QWidget janela;
        auto* campo = new QLineEdit(&janela);
        janela.show();
        // The picker is a pop-up, driven from its own loop as soon as it shows, and closed in any case.
        RelogioFixo relogio("2028-02-29 00:20:00");
        QDate aberturaComHoje;
        // Registered before SelecionaData, since that call stays in the picker's own loop until
        // the picker closes.
        test::NaProximaJanela<TfrmBuscaData>([&aberturaComHoje](TfrmBuscaData* seletor) {
            aberturaComHoje = seletor->Calendario()->selectedDate();
            seletor->Calendario()->setSelectedDate(QDate(2026, 3, 9));
            QTest::keyClick(seletor->Calendario(), Qt::Key_Return);
            // If Return did not close the picker, reject it so that SelecionaData returns and the
            // test cannot hang.
            if (seletor->isVisible())
                seletor->reject();
        });
        SelecionaData(campo);
        QCOMPARE(aberturaComHoje, QDate(2028, 2, 29));
        QCOMPARE(campo->text(), QStringLiteral("09/03/2026"));
        // The session keeps the chosen date as a double counting days since 1899-12-30.
        QCOMPARE(SessaoSistema().DataSelecionada, double(QDate(1899, 12, 30).daysTo(QDate(2026, 3, 9))));

        test::NaProximaJanela<TfrmBuscaData>(
            [](TfrmBuscaData* seletor) { QTest::keyClick(seletor, Qt::Key_Escape); });
        SelecionaData(campo);
        QCOMPARE(campo->text(), QStringLiteral("09/03/2026"));
        // Cancelling leaves the field's earlier text but resets the session date to 0.
        QCOMPARE(SessaoSistema().DataSelecionada, 0.0);
    }
};

SISREP_TESTE_TELA_MAIN(BuscaDataTest)
#include "BuscaDataTest.moc"
