/*
 * Drives the look-up pop-up TfrmBuscaCadastro over a temporary database of 46 carriers. Typing
 * narrows the grid, paging keys move the current row, Enter returns the chosen code and Esc
 * returns nothing. init builds a fresh database before each test. cleanup closes the connection
 * before deleting the folder that holds its file.
 */
#include "common/SessaoSistema.h"
#include "customers/ui/ModeloBuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QAbstractItemModelTester>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include <fmt/format.h>

using namespace sisrep;

namespace {

// Qt's model checker over the look-up's model while the pop-up lists and narrows its rows.
void VigiaModelo(TfrmBuscaCadastro& janela) {
    // The checker is attached only after confirming that the grid shows the look-up's own model,
    // so any failure it reports points at ModeloBuscaCadastro.
    QVERIFY(qobject_cast<ModeloBuscaCadastro*>(janela.Grade()->model()));
    new QAbstractItemModelTester(janela.Grade()->model(),
                                 QAbstractItemModelTester::FailureReportingMode::QtTest, &janela);
}

} // namespace

class BuscaCadastroUiTest : public QObject {
    Q_OBJECT

private slots:
    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_conexao = std::make_unique<Conexao>(m_pasta->Arquivo("DADOS.FRM"), true);
        // BEGIN opens one transaction around the 45 numbered inserts, and the COMMIT after the
        // last insert closes it.
        m_conexao->Executa("CREATE TABLE TB_TRANSPORTADORA (CODIGO REAL, RAZAO VARCHAR(60)); BEGIN;");
        for (int i = 1; i <= 45; ++i)
            m_conexao->Executa(
                fmt::format("INSERT INTO TB_TRANSPORTADORA VALUES ({}, 'TRANSPORTE {:02}')", i, i));
        m_conexao->Executa("INSERT INTO TB_TRANSPORTADORA VALUES (99, 'RAPIDO SUL'); COMMIT;");
    }
    void cleanup() {
        m_conexao.reset();
        m_pasta.reset();
    }

    void digitarEstreitaEEnterDevolveOCodigo() {
        TfrmBuscaCadastro janela(*m_conexao, BuscaTransportadoras());
        VigiaModelo(janela);
        janela.show();
        // The 45 numbered carriers plus the extra one make 46 rows before any typing.
        QCOMPARE(janela.Grade()->model()->rowCount(), 46);
        QTest::keyClicks(janela.CampoBusca(), QStringLiteral("sul rap"));
        // The field upper-cases what is typed. The words in reverse order still narrow the list to
        // the single row holding both.
        QCOMPARE(janela.CampoBusca()->text(), QStringLiteral("SUL RAP"));
        QCOMPARE(janela.Grade()->model()->rowCount(), 1);

        // Clearing the field keeps the last list.
        janela.CampoBusca()->selectAll();
        QTest::keyClick(janela.CampoBusca(), Qt::Key_Backspace);
        // An emptied field does not reload the full list; the one row stays.
        QCOMPARE(janela.Grade()->model()->rowCount(), 1);

        QTest::keyClick(janela.CampoBusca(), Qt::Key_Return);
        QCOMPARE(janela.result(), int(QDialog::Accepted));
        QCOMPARE(*janela.Selecionado(), QStringLiteral("99"));
        // Besides Selecionado, Enter stores the chosen code in the session as a number, so 99
        // reads back as 99.0.
        QCOMPARE(SessaoSistema().DataSelecionada, 99.0);
    }

    void paginasParamNaUltimaLinha() {
        TfrmBuscaCadastro janela(*m_conexao, BuscaTransportadoras());
        janela.show();
        QTest::keyClick(janela.CampoBusca(), Qt::Key_PageDown);
        // From the first row, one PageDown lands on row 20. Two more stop at the last row, 45,
        // instead of running past it.
        QCOMPARE(janela.Grade()->currentIndex().row(), 20);
        QTest::keyClick(janela.CampoBusca(), Qt::Key_PageDown);
        QTest::keyClick(janela.CampoBusca(), Qt::Key_PageDown);
        QCOMPARE(janela.Grade()->currentIndex().row(), 45);
        // Down at the last row stays put, while Up still moves back one row.
        QTest::keyClick(janela.CampoBusca(), Qt::Key_Down);
        QCOMPARE(janela.Grade()->currentIndex().row(), 45);
        QTest::keyClick(janela.CampoBusca(), Qt::Key_Up);
        QCOMPARE(janela.Grade()->currentIndex().row(), 44);
    }

    void larguraDaColunaMantidaAoDigitar() {
        TfrmBuscaCadastro janela(*m_conexao, BuscaTransportadoras());
        VigiaModelo(janela);
        janela.show();
        janela.Grade()->setColumnWidth(0, 150);
        QTest::keyClicks(janela.CampoBusca(), QStringLiteral("TRANS"));
        // Re-querying on each keystroke keeps a column width the user set.
        QCOMPARE(janela.Grade()->columnWidth(0), 150);
    }

    void escFechaSemResultado() {
        TfrmBuscaCadastro janela(*m_conexao, BuscaTransportadoras());
        janela.show();
        QTest::keyClick(janela.CampoBusca(), Qt::Key_Escape);
        QCOMPARE(janela.result(), int(QDialog::Rejected));
        // Esc rejects the dialog and leaves Selecionado empty, so callers can tell a cancelled
        // look-up from a chosen code.
        QVERIFY(!janela.Selecionado().has_value());
    }

private:
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_conexao;
};

SISREP_TESTE_TELA_MAIN(BuscaCadastroUiTest)
#include "BuscaCadastroUiTest.moc"
