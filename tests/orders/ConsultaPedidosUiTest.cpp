// The order query screen driven by the keyboard over a real database file.
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "orders/ui/untConsultaPedidos.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/PastaTemporaria.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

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
        QCOMPARE(leitor.mensagens.last(), QStringLiteral("Nenhum pedido encontrado."));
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
        QCOMPARE(tela.Pedidos().size(), std::size_t(2));
        const long long primeiro = tela.Pedidos()[0].IDPEDIDO;
        const long long segundo = tela.Pedidos()[1].IDPEDIDO;

        QTest::mouseClick(tela.btCancelar, Qt::LeftButton);
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Tem certeza que deseja cancelar o pedido?")});
        QCOMPARE(a.Status(primeiro), std::string("Cancelado"));
        QCOMPARE(envios, 1);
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
        QVERIFY(tela.Pedidos().empty());
    }
};

QTEST_MAIN(ConsultaPedidosUiTest)
#include "ConsultaPedidosUiTest.moc"
