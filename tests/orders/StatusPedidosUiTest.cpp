// The order status screen against the reference server and its demo data.
#include "../server/ServidorDeTeste.h"
#include "common/ArredondaMultiplo.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "common/ui/RegistroTelas.h"
#include "database/Conexao.h"
#include "orders/StatusPedidos.h"
#include "orders/ui/PainelTotaisPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untCadastroPedidosConsulta.h"
#include "orders/ui/untCondicaoPagamento.h"
#include "orders/ui/untConsultaStatusPedidos.h"
#include "server/DadosConexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>

#include <map>
#include <memory>
#include <set>
#include <string>

using namespace sisrep;

namespace {

const QString kErroConexao = QStringLiteral("Erro na conexão ao servidor. Por favor, tente mais tarde.\nSe o "
                                            "erro persistir, entre em contato com nosso suporte.");

// This server's connection data with another port: port 1 refuses every connection.
DadosConexao Dados(const test::ServidorDeTeste& servidor, int porta) {
    DadosConexao dados = servidor.Dados();
    dados.portaA = dados.portaB = CriptografaTexto(std::to_string(porta));
    return dados;
}

} // namespace

class StatusPedidosUiTest : public QObject {
    Q_OBJECT

private:
    // Shows the screen for a customer and waits for the worker's completion.
    QStringList Consulta(TfrmConsultaStatusPedidos& tela, double cliente) {
        test::LeitorMensagens leitor;
        tela.CodigoCliente = cliente;
        tela.show();
        // The query starts as the screen comes up; a timeout shows as a missing result below.
        (void)QTest::qWaitFor(
            [&] { return tela.Consultando() || tela.ConectouServidor || !leitor.mensagens.isEmpty(); }, 5000);
        (void)QTest::qWaitFor([&tela] { return !tela.Consultando(); }, 20000);
        return leitor.mensagens;
    }

    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<test::ServidorDeTeste> m_servidor;
    std::unique_ptr<Conexao> m_local;
    TSessaoSistema m_sessao;

private slots:
    void initTestCase() {
        qputenv("SISREP_OFFLINE", "0");
        const auto sessao = test::PreparaDemoSincronizada(m_pasta, m_servidor, m_local, "ESTACAO-STATUS");
        QVERIFY(sessao);
        m_sessao = *sessao;
    }

    void cleanupTestCase() {
        m_local.reset();
        m_servidor.reset();
    }

    // A demo customer's orders, newest first, each with its own items, the stages drawn from the dates.
    void MostraPedidosEItensDoPedidoSelecionado() {
        TfrmConsultaStatusPedidos tela(*m_local, m_sessao);
        QCOMPARE(Consulta(tela, 1), QStringList());
        QVERIFY(tela.ConectouServidor);
        QVERIFY(tela.RecebeuPedidos);
        const auto& pedidos = tela.Pedidos();
        QVERIFY(!pedidos.empty());
        for (std::size_t i = 1; i < pedidos.size(); ++i)
            QVERIFY(pedidos[i - 1].DATA >= pedidos[i].DATA);
        auto* modelo = static_cast<QStandardItemModel*>(tela.dbgPedidos->model());
        QCOMPARE(modelo->rowCount(), static_cast<int>(pedidos.size()));
        QVERIFY(tela.btPesquisar->isEnabled());
        QVERIFY(tela.btFechar->isEnabled());

        auto* itens = static_cast<QStandardItemModel*>(tela.dbgItens->model());
        bool viuFaturado = false;
        // The demo gives the customer an order stopped at each stage: the number of stages done.
        std::set<int> etapasVistas;
        for (int linha = 0; linha < modelo->rowCount(); ++linha) {
            tela.dbgPedidos->setCurrentIndex(modelo->index(linha, 0));
            const auto& p = pedidos[static_cast<std::size_t>(linha)];
            QCOMPARE(modelo->item(linha, 0)->text(), QString::fromStdString(p.SEQUENCIA));
            const auto esperados = tela.ItensPedidoAtual();
            QVERIFY(!esperados.empty());
            QCOMPARE(itens->rowCount(), static_cast<int>(esperados.size()));
            for (const auto& item : esperados)
                QVERIFY(item.PEDIDO == p.PEDIDO && item.DESDOB == p.DESDOB);
            QCOMPARE(itens->item(0, 0)->text(), QString::fromStdString(esperados[0].CODIGO));
            QCOMPARE(itens->item(0, 2)->background().color(),
                     esperados[0].ESTOQUE <= 0 ? QColor(Qt::red) : QColor(Qt::darkGreen));
            int feitas = 0;
            for (int etapa = 3; etapa <= 9; ++etapa)
                feitas += modelo->item(linha, etapa)->data(Qt::UserRole).toBool() ? 1 : 0;
            etapasVistas.insert(feitas);
            if (!p.DATA_FATURAMENTO.empty()) {
                viuFaturado = true;
                for (int etapa = 3; etapa <= 9; ++etapa)
                    QVERIFY(modelo->item(linha, etapa)->data(Qt::UserRole).toBool());
            }
        }
        QVERIFY(viuFaturado);
        // Received only; processed; credit and sales released; separated; conferred; invoiced.
        QCOMPARE(etapasVistas, (std::set<int>{1, 2, 4, 5, 6, 7}));
    }

    // "&Gerar Pedido": a new open order for the customer whose items are the selected order's
    // balances, rounded to each product's packaging; saving it leaves the screen as it was.
    void GeraPedidoDosItensComSaldo() {
        TfrmConsultaStatusPedidos tela(*m_local, m_sessao);
        // The main window's side bar is disabled while each query runs.
        QList<bool> barra;
        tela.DefineBloqueioBarra([&barra](bool bloqueia) { barra << bloqueia; });
        QCOMPARE(Consulta(tela, 1), QStringList());
        QCOMPARE(barra, (QList<bool>{true, false}));
        QVERIFY(tela.btGerarPedido->isEnabled());
        const auto itens = tela.ItensPedidoAtual();
        QVERIFY(!itens.empty());
        const std::int64_t antes =
            m_local->ConsultaInteiro("SELECT COALESCE(MAX(IDPEDIDO),0) FROM TB_PEDIDO");

        test::LeitorMensagens leitor;
        leitor.respostas = {false};
        tela.GeraPedido();
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Confirma a geração do pedido?")});
        QCOMPARE(m_local->ConsultaInteiro("SELECT COALESCE(MAX(IDPEDIDO),0) FROM TB_PEDIDO"), antes);

        leitor.mensagens.clear();
        bool viuJanela = false;
        bool telaPorBaixo = false;
        test::NaProximaJanela<TfrmCadastroPedidosConsulta>([&](TfrmCadastroPedidosConsulta* janela) {
            viuJanela = true;
            // The status screen stays open under the order, which covers it: hiding it would end its
            // own modal loop, and it would never come back.
            telaPorBaixo = tela.isVisible() && janela->geometry().topLeft() == tela.mapToGlobal(QPoint(0, 0));
            // Saving asks for the payment: the first term the total allows.
            test::NaProximaJanela<TfrmCondicaoPagamento>([](TfrmCondicaoPagamento* pagamento) {
                QTest::keyClick(pagamento->focusWidget(), Qt::Key_Return);
            });
            QTest::mouseClick(janela->tela->findChild<PainelTotaisPedido*>()->btSalvar, Qt::LeftButton);
            janela->reject();
        });
        tela.GeraPedido();
        QVERIFY(viuJanela);
        QVERIFY(telaPorBaixo);
        QVERIFY(tela.isVisible());
        // Back from the generated order the screen asks the server again.
        QTRY_VERIFY_WITH_TIMEOUT(barra.size() == 4 && !tela.Consultando(), 20000);
        QCOMPARE(barra, (QList<bool>{true, false, true, false}));
        QCOMPARE(leitor.mensagens.first(), QStringLiteral("Confirma a geração do pedido?"));

        const std::int64_t numero = m_local->ConsultaInteiro("SELECT MAX(IDPEDIDO) FROM TB_PEDIDO");
        QVERIFY(numero > antes);
        Comando cabecalho = m_local->Prepara("SELECT CODIGOCLIENTE, STATUS_PEDIDO, CODIGOFATURAMENTO, "
                                             "TIPOFRETE FROM TB_PEDIDO WHERE IDPEDIDO = ?");
        cabecalho.Inteiro(1, numero);
        QVERIFY(cabecalho.Proxima());
        QCOMPARE(cabecalho.TextoColuna(0), std::string("000001"));
        QCOMPARE(cabecalho.TextoColuna(1), std::string("Aberto"));
        QVERIFY(!cabecalho.TextoColuna(2).empty());
        QCOMPARE(cabecalho.TextoColuna(3), std::string("FOB"));

        std::map<std::string, double> gravados;
        Comando linhas =
            m_local->Prepara("SELECT TRIM(CODIGOPRODUTO), QUANTIDADE, NUMEROITEM FROM TB_ITENS_PEDIDO "
                             "WHERE IDPEDIDO = ? ORDER BY NUMEROITEM");
        linhas.Inteiro(1, numero);
        std::int64_t item = 0;
        while (linhas.Proxima()) {
            gravados[linhas.TextoColuna(0)] = linhas.RealColuna(1);
            QCOMPARE(linhas.InteiroColuna(2), ++item);
        }
        std::map<std::string, double> esperados;
        Comando embalagem = m_local->Prepara("SELECT COALESCE(EMBALAGEM,0) FROM TB_PRODUTO WHERE CODIGO = ?");
        int semProduto = 0;
        for (const auto& i : itens) {
            embalagem.Reinicia();
            embalagem.Texto(1, i.CODIGO);
            if (!embalagem.Proxima()) {
                ++semProduto;
                continue;
            }
            const double emb = embalagem.RealColuna(0);
            esperados[i.CODIGO] = ArredondaMultiplo(2, emb, i.SALDO);
        }
        QVERIFY(!esperados.empty());
        QCOMPARE(gravados.size(), esperados.size());
        for (const auto& [codigo, quantidade] : esperados)
            QCOMPARE(gravados[codigo], quantidade);
        // A code the catalogue no longer has is reported, not silently dropped.
        QCOMPARE(leitor.mensagens.filter(QStringLiteral("Não foi possível gravar o item")).size(),
                 semProduto);
    }

    // A customer with no orders at the distributor: empty grids and no message.
    void ClienteSemPedidos() {
        TfrmConsultaStatusPedidos tela(*m_local, m_sessao);
        QCOMPARE(Consulta(tela, 999999), QStringList());
        QVERIFY(tela.RecebeuPedidos);
        QVERIFY(tela.Pedidos().empty());
        QCOMPARE(tela.dbgPedidos->model()->rowCount(), 0);
        QCOMPARE(tela.dbgItens->model()->rowCount(), 0);
    }

    // A server that does not answer: the connection message, the screen usable again.
    void ServidorForaDoAr() {
        test::PastaTemporaria outra;
        // Nothing listens on port 1: the connection is refused at once.
        GravaDadosConexao(outra.Pasta(), Dados(*m_servidor, 1));
        TSessaoSistema sessao = m_sessao;
        sessao.PastaSistema = outra.Pasta();
        TfrmConsultaStatusPedidos tela(*m_local, sessao);
        QCOMPARE(Consulta(tela, 1), QStringList{kErroConexao});
        QVERIFY(!tela.ConectouServidor);
        QVERIFY(tela.btFechar->isEnabled());
    }

    // Without Internet nothing is asked: neither through the registry nor from the screen's button.
    void SemInternet() {
        qputenv("SISREP_OFFLINE", "1");
        test::LeitorMensagens leitor;
        AbreStatusPedidos(nullptr, *m_local, m_sessao, PedidoStatusPedidos{"000001", {}});
        TfrmConsultaStatusPedidos tela(*m_local, m_sessao);
        tela.Pesquisa();
        QVERIFY(!tela.Consultando());
        qputenv("SISREP_OFFLINE", "0");
        const QString mensagem = QString::fromUtf8(kInternetParaStatusPedidos);
        QCOMPARE(leitor.mensagens, (QStringList{mensagem, mensagem}));
    }

    // The stage icons: separation and conference count as done once the order is invoiced.
    void EtapasDoPedido() {
        PedidoServidor p;
        p.DATA_RECEBIDO = "2026-01-02";
        QVERIFY(EtapaConcluida(p, EtapaPedido::Recebido));
        QVERIFY(!EtapaConcluida(p, EtapaPedido::Separacao));
        p.DATA_FATURAMENTO = "2026-01-05";
        QVERIFY(EtapaConcluida(p, EtapaPedido::Separacao));
        QVERIFY(EtapaConcluida(p, EtapaPedido::Conferencia));
        p.DATA_FATURAMENTO.clear();
        p.STATUS = " FATURAMENTO ";
        QVERIFY(EtapaConcluida(p, EtapaPedido::Conferencia));
        QVERIFY(!EtapaConcluida(p, EtapaPedido::Faturamento));
    }
};

SISREP_TESTE_TELA_MAIN(StatusPedidosUiTest)
#include "StatusPedidosUiTest.moc"
