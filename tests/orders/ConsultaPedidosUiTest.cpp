// The order query screen driven by the keyboard over a real database file.
#include "common/SessaoSistema.h"
#include "common/ui/TrabalhoMaisRecente.h"
#include "common/ui/untBuscaData.h"
#include "database/Conexao.h"
#include "orders/ui/untConsultaPedidos.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace sisrep;

class ConsultaPedidosUiTest : public QObject {
    Q_OBJECT

    struct Ambiente {
        test::PastaTemporaria pasta;
        Conexao conexao{test::CopiaBancoAtual(pasta.Pasta())};
        TSessaoSistema sessao;
        Ambiente() {
            sessao.PastaSistema = pasta.Pasta();
            conexao.Executa(
                "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ATIVO, CODIGOCLIENTE, VALOR, DATABUSCA, RAZAO) "
                "VALUES ('Aberto', 'S', '0', 10, '20240201', 'CLIENTE NOVO')");
            conexao.Executa(
                "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ATIVO, CODIGOCLIENTE, VALOR, DATABUSCA, RAZAO) "
                "VALUES ('Aberto', 'S', '0', 20, '20240210', 'OUTRO NOVO')");
        }
        std::string Status(long long id) {
            auto c =
                conexao.Prepara("SELECT STATUS_PEDIDO FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(id));
            return c.Proxima() ? c.TextoColuna(0) : std::string();
        }
    };

private slots:
    void pesquisaDatasETotal() {
        Ambiente a;
        TfrmConsultaPedidos tela(a.conexao, a.sessao);
        tela.show();
        test::LeitorMensagens leitor;
        QTest::keyClicks(tela.meDataI, QStringLiteral("31022024"));
        QTest::keyClicks(tela.meDataF, QStringLiteral("01032024"));
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Data inicial inválida.")});
        QVERIFY(tela.Pedidos().empty());

        tela.meDataI->clear();
        QTest::keyClicks(tela.meDataI, QStringLiteral("01022024"));
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_VERIFY(!tela.Pesquisando());
        QCOMPARE(tela.Pedidos().size(), std::size_t(2));
        QCOMPARE(tela.lbTotal->text(), QStringLiteral("Total: R$ 30,00 - 2 pedidos"));
        QCOMPARE(tela.dbgPedidos->model()->index(0, 4).data().toString(),
                 QStringLiteral("000000-OUTRO NOVO"));
        QVERIFY(tela.btCancelar->isEnabled());

        // A changed search field closes the list; nothing found is said so.
        QTest::keyClicks(tela.edNumeroPedido, QStringLiteral("999"));
        QVERIFY(tela.Pedidos().empty());
        QVERIFY(!tela.btCancelar->isEnabled());
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_COMPARE(leitor.mensagens.last(), QStringLiteral("Nenhum pedido encontrado."));
    }

    // A date picked with the date button closes the list as a typed one does.
    void dataEscolhidaFechaALista() {
        Ambiente a;
        TfrmConsultaPedidos tela(a.conexao, a.sessao);
        tela.show();
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_VERIFY(!tela.Pesquisando());
        QCOMPARE(tela.Pedidos().size(), std::size_t(2));
        test::NaProximaJanela<TfrmBuscaData>([](TfrmBuscaData* seletor) {
            seletor->Calendario()->setSelectedDate(QDate(2024, 2, 5));
            QTest::keyClick(seletor->Calendario(), Qt::Key_Return);
            if (seletor->isVisible())
                seletor->reject();
        });
        QTest::mouseClick(tela.findChild<QToolButton*>(QStringLiteral("btDataI")), Qt::LeftButton);
        QCOMPARE(tela.meDataI->text(), QStringLiteral("05/02/2024"));
        QVERIFY(tela.Pedidos().empty());
        QCOMPARE(tela.dbgPedidos->model()->rowCount(), 0);
        QVERIFY(!tela.btExcluir->isEnabled());
    }

    // An order with nothing to print (a header saved alone) is deleted without a PDF; one with
    // items leaves its PDF first.
    void excluiPedidoSemItensImprimiveis() {
        Ambiente a;
        a.sessao.PastaPdf = a.pasta.Pasta() + "PDF/";
        TfrmConsultaPedidos tela(a.conexao, a.sessao);
        int envios = 0;
        tela.DefineEnvioPedidosAbertos([&envios] { ++envios; });
        tela.show();
        test::LeitorMensagens leitor;
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_VERIFY(!tela.Pesquisando());
        const long long primeiro = tela.Pedidos()[0].IDPEDIDO;
        QTest::mouseClick(tela.btExcluir, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Tem certeza que deseja excluir o pedido?")});
        QCOMPARE(a.conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDO WHERE IDPEDIDO = " +
                                           std::to_string(primeiro)),
                 std::int64_t{0});
        QCOMPARE(envios, 1);
        QTRY_VERIFY(!tela.Pesquisando());
        QCOMPARE(tela.Pedidos().size(), std::size_t(1));
        QVERIFY(QDir(QString::fromStdString(a.sessao.PastaPdf)).entryList(QDir::Files).isEmpty());
    }

    // Cancel asks, writes, starts the upload and refreshes; an order changed behind the list is refused.
    void cancelaERecusaListaVelha() {
        Ambiente a;
        TfrmConsultaPedidos tela(a.conexao, a.sessao);
        int envios = 0;
        tela.DefineEnvioPedidosAbertos([&envios] { ++envios; });
        tela.show();
        test::LeitorMensagens leitor;
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_VERIFY(!tela.Pesquisando());
        QCOMPARE(tela.Pedidos().size(), std::size_t(2));
        const long long primeiro = tela.Pedidos()[0].IDPEDIDO;
        const long long segundo = tela.Pedidos()[1].IDPEDIDO;

        QTest::mouseClick(tela.btCancelar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Tem certeza que deseja cancelar o pedido?")});
        QCOMPARE(a.Status(primeiro), std::string("Cancelado"));
        QCOMPARE(envios, 1);
        QTRY_VERIFY(!tela.Pesquisando()); // the list read again
        QCOMPARE(tela.Pedidos().size(), std::size_t(1));

        // Transmitted elsewhere after the list was loaded.
        a.conexao.Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Transmitido' WHERE IDPEDIDO = " +
                          std::to_string(segundo));
        leitor.mensagens.clear();
        QTest::mouseClick(tela.btExcluir, Qt::LeftButton);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Pedido não está mais em aberto. Novo Status: Transmitido")});
        QCOMPARE(a.Status(segundo), std::string("Transmitido"));
        QCOMPARE(envios, 1);
        QTRY_VERIFY(!tela.Pesquisando());
        QVERIFY(tela.Pedidos().empty());
    }

    // The search runs on a worker. Held at the database's lock, a search cancelled by a changed field
    // never shows and the one asked last does, its total once every row is in; closing the screen
    // meanwhile neither waits for the worker nor leaves it anything to touch.
    void teclaCancelaEFecharNaoEspera() {
        Ambiente a;
        auto tela = std::make_unique<TfrmConsultaPedidos>(a.conexao, a.sessao);
        tela->show();
        test::LeitorMensagens leitor;
        a.conexao.Executa("BEGIN EXCLUSIVE"); // the worker waits for the database
        tela->cbStatus->setCurrentIndex(1);
        tela->Pesquisa();
        QVERIFY(tela->Pesquisando());
        tela->cbStatus->setCurrentIndex(0); // a changed field
        QVERIFY(!tela->Pesquisando());
        tela->Pesquisa();
        a.conexao.Executa("COMMIT");
        QTRY_VERIFY(!tela->Pesquisando());
        QTRY_COMPARE(ui::TrabalhoMaisRecente::RunsVivas(), 0);
        QCoreApplication::processEvents(); // whatever the cancelled worker handed over
        QCOMPARE(tela->Pedidos().size(), std::size_t(2));
        QCOMPARE(tela->lbTotal->text(), QStringLiteral("Total: R$ 30,00 - 2 pedidos"));
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('|')));

        a.conexao.Executa("BEGIN EXCLUSIVE");
        tela->Pesquisa();
        QVERIFY(tela->Pesquisando());
        tela.reset();
        a.conexao.Executa("COMMIT");
        QTRY_COMPARE(ui::TrabalhoMaisRecente::RunsVivas(), 0);
        QCoreApplication::processEvents();
        QVERIFY2(leitor.mensagens.isEmpty(), qPrintable(leitor.mensagens.join('|')));
    }

    // Many orders go into the grid a page at a time as it scrolls; the total is of all of them.
    void paginasAoRolarETotalDeTodos() {
        Ambiente a;
        a.conexao.Executa(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 248) "
            "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ATIVO, CODIGOCLIENTE, VALOR, DATABUSCA, RAZAO) "
            "SELECT 'Aberto', 'S', '0', 1, '20240301', 'LOJA ' || i FROM n");
        TfrmConsultaPedidos tela(a.conexao, a.sessao);
        tela.resize(900, 500);
        tela.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tela));
        QTest::mouseClick(tela.btPesquisar, Qt::LeftButton);
        QTRY_VERIFY(!tela.Pesquisando());
        QCOMPARE(tela.lbTotal->text(), QStringLiteral("Total: R$ 278,00 - 250 pedidos"));
        QAbstractItemModel* modelo = tela.dbgPedidos->model();
        QCOMPARE(modelo->rowCount(), 100);
        QCOMPARE(modelo->index(0, 4).data().toString(), QStringLiteral("000000-LOJA 248"));
        tela.dbgPedidos->scrollToBottom();
        QCOMPARE(modelo->rowCount(), 200);
    }
};

SISREP_TESTE_TELA_MAIN(ConsultaPedidosUiTest)
#include "ConsultaPedidosUiTest.moc"
