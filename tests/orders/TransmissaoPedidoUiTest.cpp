// The transmission window against the reference server, opened by the order entry screen.
#include "../server/ServidorDeTeste.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "orders/ui/PainelTotaisPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untTransmissaoPedido.h"
#include "server/DadosConexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace sisrep;

class TransmissaoPedidoUiTest : public QObject {
    Q_OBJECT

private:
    // Inserts an open, unsent order for the first client by code, dated today, then one item from
    // the first product by code with a price above zero: quantity 3, unit value 1. Each call makes
    // a new order, so the tests never share one. If no product has a price, the INSERT ... SELECT
    // adds no item.
    std::int64_t CriaPedido() {
        const auto cliente = Texto("SELECT CODIGO FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
        m_local
            ->Prepara(
                "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, ENVIADO, ATIVO, CODIGOCLIENTE, FISICAJURIDICA, "
                "CODIGOFATURAMENTO, AVISTA, DESCONTO_AVISTA, CODIGOPRAZO, ADICIONAL_ESTADO, "
                "APLICAR_PROMOCAO, VALORFRETE, VALOR, FILIAL, DATAPEDIDO, COTACAO, RETIRA, PICADO, "
                "COMPLEMENTO, TIPOFRETE) VALUES ('Aberto','N','S',?,'J','10000','N',0,0,'N','N',0,0,-1,?,"
                "'N','N','N','N','CIF')")
            .Texto(1, cliente)
            .Texto(2, DataHoje())
            .Executa();
        // Read right after the order's INSERT and before the item's, so it is the order's id and
        // not the item's.
        const auto id = m_local->UltimoId();
        m_local->Executa("INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, NUMEROITEM, "
                         "VALORUNITARIO) SELECT " +
                         std::to_string(id) +
                         ", CODIGO, 3, 1, 1 FROM TB_PRODUTO WHERE PRECO > 0 ORDER BY CODIGO LIMIT 1");
        return id;
    }
    // Returns the first column of the first row as text, or an empty string when the query finds
    // no row. An order that does not exist therefore reads as an empty status.
    std::string Texto(const std::string& sql) {
        auto consulta = m_local->Prepara(sql);
        return consulta.Proxima() ? consulta.TextoColuna(0) : std::string();
    }
    std::string Status(std::int64_t id) {
        return Texto("SELECT STATUS_PEDIDO FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(id));
    }

    // The temporary folder, the reference server, the local connection and the session are all
    // filled by initTestCase and shared by every test slot.
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;

private slots:
    // SISREP_OFFLINE is set to "0" so the transmission treats the machine as connected. The last
    // test switches it to "1" only for its final step. If PreparaDemoSincronizada yields no
    // session, QVERIFY stops the whole suite before any test runs.
    void initTestCase() {
        qputenv("SISREP_OFFLINE", "0");
        const auto sessao = test::PreparaDemoSincronizada(m_pasta, m_servidor, m_local, "ESTACAO-TELA");
        QVERIFY(sessao);
        m_sessao = *sessao;
    }

    // The connection is closed before the server is stopped. The temporary folder is left to the
    // test object's destruction, so it outlives both.
    void cleanupTestCase() {
        m_local.reset();
        m_servidor.reset();
    }

    // The order screen's button: the window sends the order, says so, and the screen starts a new order.
    void TransmiteDaTelaDePedidoERecomeca() {
        // The order is created before the screen opens so that AbrePedido can load it.
        const auto id = CriaPedido();
        TfrmCadastroPedidos tela(*m_local, m_sessao);
        int envios = 0;
        // Counts the calls to the callback the screen runs after a send; a successful send must
        // run it exactly once.
        tela.DefineEnvioPedidosAbertos([&envios] { ++envios; });
        tela.show();
        tela.AbrePedido(id);
        auto* botao = tela.findChild<QPushButton*>(QStringLiteral("btTransmitir"));
        QVERIFY(botao);
        QVERIFY(botao->isEnabled());

        // Collects the messages shown while it lives; the checks below compare them after the
        // click returns.
        test::LeitorMensagens leitor;
        QTest::mouseClick(botao, Qt::LeftButton); // returns once the modal window closed
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Pedido transmitido com sucesso.")});
        QCOMPARE(Status(id), std::string("Transmitido"));
        // The session keeps the number the server gave the order, and the order's NUMERO column
        // must hold that same number.
        QVERIFY(m_sessao.UltimoPedidoTransmitido > 500000);
        QCOMPARE(
            Texto("SELECT CAST(NUMERO AS INTEGER) FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(id)),
            std::to_string(m_sessao.UltimoPedidoTransmitido));
        // A number of 0 shows that the screen was cleared for a new order after the send.
        QCOMPARE(tela.NumeroPedido(), std::int64_t{0});
        QCOMPARE(envios, 1);
    }

    // While the send is on its way both buttons are off and Esc does nothing; then it ends by itself.
    void EscIgnoradoDuranteOEnvio() {
        const auto id = CriaPedido();
        // The server holds each RecebePedidoJSON request it receives until LiberaRetidas is
        // called, so the window stays mid-send for as long as the test needs.
        m_servidor->Http().DefineFalha("RecebePedidoJSON", servidor::TipoFalha::Retencao);
        test::LeitorMensagens leitor;
        TfrmTransmissaoPedido janela(*m_local, m_sessao);
        janela.Pedido = id;
        janela.show(); // starts by itself once shown
        // The close button going off shows that the send has begun.
        QVERIFY(QTest::qWaitFor([&] { return !janela.btFechar->isEnabled(); }, 10000));
        // Waiting until the server actually holds the request makes the checks below run while the
        // send is still in flight.
        QVERIFY(m_servidor->Http().AguardaRetencao("RecebePedidoJSON", std::chrono::seconds(30)));
        QVERIFY(!janela.btFechar->isEnabled());
        QVERIFY(!janela.btTransmitir->isEnabled());
        // Both a real Esc key press and a direct reject() call must leave the window open.
        QTest::keyClick(&janela, Qt::Key_Escape);
        janela.reject();
        QVERIFY(janela.isVisible());
        // Once the held request is let through, the window closes by itself after reporting
        // success.
        m_servidor->Http().LiberaRetidas();
        QVERIFY(QTest::qWaitFor([&] { return !janela.isVisible(); }, 30000));
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Pedido transmitido com sucesso.")});
        QCOMPARE(janela.lbStatus->text(), QStringLiteral("Transmissão de pedido finalizada com sucesso."));
        QVERIFY(janela.TransmitiuPedido);
        QCOMPARE(Status(id), std::string("Transmitido"));
    }

    void FalhasMostramRotuloEMensagem() {
        const auto id = CriaPedido();
        test::LeitorMensagens leitor;
        m_servidor->Http().DefineFalha("RecebePedidoJSON", servidor::TipoFalha::Erro500);
        // AbreTransmissaoPedido returns 0 when no order was transmitted.
        QCOMPARE(AbreTransmissaoPedido(nullptr, *m_local, m_sessao, id), std::int64_t{0});
        // The failure is cleared at once, so the later steps and tests reach a normal server.
        m_servidor->Http().LimpaFalhas();
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Erro ao transmitir o pedido: Internal Server "
                                            "Error:\nFalha simulada em RecebePedidoJSON..")});
        // A failed send leaves the order's status unchanged.
        QCOMPARE(Status(id), std::string("Aberto"));

        // Below the cash tier's minimum: refused before any connection.
        leitor.mensagens.clear();
        // Adds cash tier 88 with a minimum value of 99999 and points the order at it with a value
        // of 10. The message formats both amounts in Brazilian currency style: 10 becomes "R$
        // 10,00" and 99999 becomes "R$ 99.999,00".
        m_local->Executa("INSERT INTO TB_DESCONTO_AV (CODIGO, DESCRICAO, DESCONTO, PRAZO, VALOR) VALUES "
                         "(88, 'A VISTA', 3, '0', 99999)");
        m_local->Executa("UPDATE TB_PEDIDO SET DESCONTO_AVISTA = 88, VALOR = 10 WHERE IDPEDIDO = " +
                         std::to_string(id));
        TfrmTransmissaoPedido janela(*m_local, m_sessao);
        janela.Pedido = id;
        janela.show();
        // On a validation failure the window closes by itself without contacting the server.
        QVERIFY(QTest::qWaitFor([&] { return !janela.isVisible(); }, 10000));
        QCOMPARE(janela.lbStatus->text(), QStringLiteral("Erro na validação do desconto a vista."));
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Valor do pedido (R$ 10,00) abaixo do valor mínimo "
                                            "(R$ 99.999,00) para o desconto a vista selecionado.")});

        leitor.mensagens.clear();
        // Offline mode is switched on only for this one call and switched back off right after, so
        // later tests still connect.
        qputenv("SISREP_OFFLINE", "1");
        QCOMPARE(AbreTransmissaoPedido(nullptr, *m_local, m_sessao, id), std::int64_t{0});
        qputenv("SISREP_OFFLINE", "0");
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral(
                                       "Necessário conexão com a internet para transmissão do pedido.")});
    }
};

// Supplies the test program's entry point for this GUI test class.
SISREP_TESTE_TELA_MAIN(TransmissaoPedidoUiTest)
#include "TransmissaoPedidoUiTest.moc"
