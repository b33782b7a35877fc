#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "support/BancoAtual.h"
#include "support/MainTela.h"
#include "support/PastaTemporaria.h"
#include "sync/ui/EnvioPedidosAberto.h"

#include "../server/ServidorDeTeste.h"

#include <QLabel>
#include <QProgressBar>
#include <QTest>

#include <chrono>
#include <memory>

using namespace sisrep;
using servidor::TipoFalha;

// The main window's background upload of changed open orders, against the reference server.
class PedidosAbertoPrincipalTest : public QObject {
    Q_OBJECT

    struct Ambiente {
        test::ServidorDeTeste servidor{10};
        test::PastaTemporaria pasta;
        Conexao conexao{test::CopiaBancoAtual(pasta.Pasta())};
        TSessaoSistema sessao;
        DadosConexao dados;
        long long base = 0; ///< the demo store's own rows of this seller

        Ambiente() {
            conexao.Executa("UPDATE TB_VERSOES SET LIDA = 'S'");
            conexao.Executa("DELETE FROM TB_PEDIDOSABERTO");
            sessao.PastaSistema = pasta.Pasta();
            sessao.CodigoVendedor = 123;
            dados = servidor.Dados();
            GravaDadosConexao(pasta.Pasta(), dados);
            base = NoServidor();
        }
        void DoisPedidos() {
            for (int i = 0; i < 2; ++i)
                conexao.Executa("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, VALOR, RAZAO) VALUES "
                                "('Aberto', '000777', 10, 'CLIENTE NOVO')");
        }
        long long NaoEnviados() {
            return conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDOSABERTO WHERE ENVIADO = 'N'");
        }
        long long NoServidor() {
            return servidor.Banco().ConsultaInteiro(
                       "SELECT COUNT(*) FROM PEDIDOS_ABERTOS WHERE VENDEDOR = 123") -
                   base;
        }
    };

    static bool Trabalhando(TfrmPrincipal& principal, const TSessaoSistema& sessao) {
        auto* gauge = principal.findChild<QProgressBar*>(QStringLiteral("ggImagens"));
        auto* marca = principal.findChild<QLabel*>(QStringLiteral("lbTavrix"));
        return sessao.AtualizandoPedidos && !gauge->isHidden() && marca->isHidden();
    }

private slots:
    void init() { qputenv("SISREP_OFFLINE", "0"); }
    void cleanup() { qunsetenv("SISREP_OFFLINE"); }

    // Nothing to send, or no Internet: no worker, no gauge, no message.
    void semPedidosOuSemInternetNadaComeca() {
        Ambiente a;
        TfrmPrincipal principal(a.conexao, a.sessao);
        principal.ExecutaPedidosAberto();
        QVERIFY(!a.sessao.AtualizandoPedidos);

        a.DoisPedidos();
        qputenv("SISREP_OFFLINE", "1");
        principal.ExecutaPedidosAberto();
        QVERIFY(!a.sessao.AtualizandoPedidos);
        QVERIFY(principal.findChild<QProgressBar*>(QStringLiteral("ggImagens"))->isHidden());
        QCOMPARE(a.NaoEnviados(), 2LL);
        QCOMPARE(a.NoServidor(), 0LL);
    }

    // One upload at a time: a second start while the server holds the first reply sends nothing more;
    // the end marks the rows, hides the gauge and shows the brand again.
    void umEnvioPorVezMarcaAoFim() {
        Ambiente a;
        a.DoisPedidos();
        TfrmPrincipal principal(a.conexao, a.sessao);
        a.servidor.Http().DefineFalha("PedidosAbertoJSON", TipoFalha::Retencao);
        principal.ExecutaPedidosAberto();
        QVERIFY(Trabalhando(principal, a.sessao));
        QVERIFY(a.servidor.Http().AguardaRetencao("PedidosAbertoJSON", std::chrono::seconds(30)));
        principal.ExecutaPedidosAberto();
        a.servidor.Http().LimpaFalhas();
        a.servidor.Http().LiberaRetidas();
        QTRY_VERIFY_WITH_TIMEOUT(!a.sessao.AtualizandoPedidos, 30000);
        QVERIFY(principal.findChild<QProgressBar*>(QStringLiteral("ggImagens"))->isHidden());
        QVERIFY(!principal.findChild<QLabel*>(QStringLiteral("lbTavrix"))->isHidden());
        QCOMPARE(a.NaoEnviados(), 0LL);
        QCOMPARE(a.NoServidor(), 2LL);

        // A change after the upload travels with the next one, to the same server row.
        a.conexao.Executa(
            "UPDATE TB_PEDIDO SET VALOR = 30 WHERE IDPEDIDO = (SELECT MIN(IDPEDIDO) FROM TB_PEDIDO)");
        QCOMPARE(a.NaoEnviados(), 1LL);
        principal.ExecutaPedidosAberto();
        QTRY_VERIFY_WITH_TIMEOUT(!a.sessao.AtualizandoPedidos, 30000);
        QCOMPARE(a.NaoEnviados(), 0LL);
        QCOMPARE(a.NoServidor(), 2LL);
    }

    // An order changed while the upload runs, and its request dropped meanwhile, goes with one more
    // upload at the end; with nothing left unsent no further upload starts.
    void pedidoAlteradoDuranteOEnvioVaiNoEnvioSeguinte() {
        Ambiente a;
        a.DoisPedidos();
        TfrmPrincipal principal(a.conexao, a.sessao);
        a.servidor.Http().DefineFalha("PedidosAbertoJSON", TipoFalha::Retencao);
        principal.ExecutaPedidosAberto();
        QVERIFY(a.servidor.Http().AguardaRetencao("PedidosAbertoJSON", std::chrono::seconds(30)));
        a.conexao.Executa(
            "UPDATE TB_PEDIDO SET VALOR = 30 WHERE IDPEDIDO = (SELECT MIN(IDPEDIDO) FROM TB_PEDIDO)");
        principal.ExecutaPedidosAberto();
        a.servidor.Http().LimpaFalhas();
        a.servidor.Http().LiberaRetidas();
        QTRY_VERIFY_WITH_TIMEOUT(a.NaoEnviados() == 0 && !a.sessao.AtualizandoPedidos, 30000);
        QCOMPARE(a.NoServidor(), 2LL);
        QCOMPARE(a.servidor.Banco().ConsultaInteiro("SELECT COUNT(*) FROM PEDIDOS_ABERTOS WHERE VENDEDOR = "
                                                    "123 AND VALORPEDIDO = 30"),
                 std::int64_t{1});
        principal.ExecutaPedidosAberto();
        QVERIFY(!a.sessao.AtualizandoPedidos);
    }

    // Without a server the upload ends silently and keeps every row for the next time.
    void servidorForaDoArNadaMarca() {
        Ambiente a;
        a.DoisPedidos();
        a.dados.portaA = a.dados.portaB = CriptografaTexto("1");
        GravaDadosConexao(a.pasta.Pasta(), a.dados);
        TfrmPrincipal principal(a.conexao, a.sessao);
        principal.ExecutaPedidosAberto();
        QVERIFY(a.sessao.AtualizandoPedidos);
        QTRY_VERIFY_WITH_TIMEOUT(!a.sessao.AtualizandoPedidos, 60000);
        QCOMPARE(a.NaoEnviados(), 2LL);
    }

    // The program ends while the server holds the reply: the upload is asked to stop, the wait is
    // bounded, and once the reply comes the worker ends without marking a row.
    void encerramentoPedeParadaEEsperaLimitado() {
        Ambiente a;
        a.DoisPedidos();
        a.servidor.Http().DefineFalha("PedidosAbertoJSON", TipoFalha::Retencao);
        auto principal = std::make_unique<TfrmPrincipal>(a.conexao, a.sessao);
        EnvioPedidosAberto envio;
        ParametrosEnvioPedidosAberto p{a.conexao.Caminho(), a.dados, a.sessao};
        int fins = 0;
        QVERIFY(envio.Inicia(principal.get(), p, {}, [&fins](const ResultadoPedidosAberto&) { ++fins; }));
        QVERIFY(!envio.Inicia(principal.get(), p, {}, {}));
        QVERIFY(a.servidor.Http().AguardaRetencao("PedidosAbertoJSON", std::chrono::seconds(30)));
        QVERIFY(!envio.Encerra(std::chrono::milliseconds(50))); // held: the bound ends the wait
        principal.reset();                                      // the window that asked is gone
        a.servidor.Http().LimpaFalhas();
        a.servidor.Http().LiberaRetidas();
        QVERIFY(envio.Encerra(std::chrono::seconds(30)));
        QVERIFY(!envio.Rodando());
        QCoreApplication::processEvents();
        QCOMPARE(fins, 0); // its end is dropped with the window
        QCOMPARE(a.NaoEnviados(), 2LL);
    }
};

SISREP_TESTE_TELA_MAIN(PedidosAbertoPrincipalTest)
#include "PedidosAbertoPrincipalTest.moc"
