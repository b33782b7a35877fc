// The product ranking asked of the reference server on a worker: while the answer is on its way the
// filters stay as the search was asked, so its rows, total and hidden columns match what is shown.
#include "../server/ServidorDeTeste.h"
#include "analytics/ui/untRankingProduto.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <chrono>
#include <memory>

using namespace sisrep;

// The whole case shares one folder, one reference server and one local copy synchronized with the
// demo data under its own station name.
class RankingProdutoUiTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Set before the screen is built, with the value "0".
        qputenv("SISREP_OFFLINE", "0");
        m_pasta = std::make_unique<test::PastaTemporaria>();
        m_servidor = std::make_unique<test::ServidorDeTeste>();
        m_local = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        const auto sessao = test::SincronizaBancoDemo(*m_local, m_pasta->Pasta(), *m_servidor, "ESTACAO-UI");
        QVERIFY(sessao);
        m_sessao = *sessao;
    }

    // The connection is closed before the server goes and before its folder is removed.
    void cleanupTestCase() {
        m_local.reset();
        m_servidor.reset();
        m_pasta.reset();
    }

    // Retencao holds the request on the server. AguardaRetencao waits up to 30 s for it to arrive.
    // While it is held, the search is in progress and every filter must be disabled. LimpaFalhas
    // lets the request through, and the screen then has up to 30 s to finish.
    void filtrosParadosEnquantoOServidorResponde() {
        test::LeitorMensagens leitor;
        TfrmRankingProduto tela(*m_local, m_sessao);
        QList<bool> barra;
        // Records each lock/unlock request for the main bar. A search must produce exactly one
        // lock followed by one unlock.
        tela.DefineBloqueioBarra([&barra](bool bloqueia) { barra.append(bloqueia); });
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));

        m_servidor->Http().DefineFalha("VendasProdutosJSON", servidor::TipoFalha::Retencao);
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QVERIFY(m_servidor->Http().AguardaRetencao("VendasProdutosJSON", std::chrono::seconds(30)));
        QVERIFY(tela.Consultando());
        for (QWidget* filtro : std::initializer_list<QWidget*>{tela.edCodCliente, tela.btBuscaCliente,
                                                               tela.cbVendedor, tela.cbTipo})
            QVERIFY2(!filtro->isEnabled(), qPrintable(filtro->objectName()));
        // What the keyboard would try reaches nothing.
        QTest::keyClick(tela.cbTipo, Qt::Key_Down);
        // The disabled combo ignores the key, so the type asked for stays "Produtos".
        QCOMPARE(tela.cbTipo->currentText(), QStringLiteral("Produtos"));

        m_servidor->Http().LimpaFalhas();
        QVERIFY(QTest::qWaitFor([&tela] { return !tela.Consultando(); }, 30000));
        QCOMPARE(barra, (QList<bool>{true, false}));
        QVERIFY(tela.cbTipo->isEnabled());
        QVERIFY(tela.edCodCliente->isEnabled());
        QVERIFY2(!tela.dbgProdutos->isColumnHidden(1), "o código dos produtos pedidos aparece");
        // The total line is checked only when rows came back. With none, its text is not
        // constrained.
        if (!tela.Produtos().empty())
            QVERIFY(tela.lbTotal->text().contains(QStringLiteral(" Produtos - ")));
    }

private:
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;
};

SISREP_TESTE_TELA_MAIN(RankingProdutoUiTest)
#include "RankingProdutoUiTest.moc"
