/*
 * Tests the main window's picture refresh against the test server, which answers the images
 * request and serves zip packages from a download folder. Each case copies the database with one
 * user and one open order, and writes the connection data. It also packages an advertising set and
 * one image zip listed in the server's IMAGENS table. The refresh runs first; when it ends, the
 * upload of open orders follows. The session's AtualizandoImagens and AtualizandoPedidos flags
 * tell which phase is running, and the download host counts the requests for each file.
 */
#include "ArquivosDownload.h"
#include "app/ui/AtualizacaoPrincipal.h"
#include "app/ui/untPrincipal.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "products/ui/untPropaganda.h"
#include "server/DadosConexao.h"
#include "server/EnderecosDownload.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PacoteZip.h"
#include "support/PastaTemporaria.h"
#include "sync/AtualizaImagens.h"
#include "sync/AtualizaTabelasSistema.h"
#include "sync/ui/untAtualizaTabelasSistema.h"

#include "../server/ServidorDeTeste.h"

#include <QBuffer>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <chrono>
#include <filesystem>

using namespace sisrep;
using servidor::TipoFalha;

namespace {

// Builds a JPEG of one flat colour in memory, so the packages need no image files on disk.
std::string Jpeg(int largura, int altura, QColor cor) {
    QImage imagem(largura, altura, QImage::Format_RGB32);
    imagem.fill(cor);
    QByteArray dados;
    QBuffer saida(&dados);
    saida.open(QIODevice::WriteOnly);
    imagem.save(&saida, "JPG");
    return dados.toStdString();
}

} // namespace

// The main window's picture refresh, against the reference server and its download host: at first
// activation, after a synchronisation with "Baixar todos arquivos de imagens", and chained into the
// open-order upload.
class ImagensPrincipalTest : public QObject {
    Q_OBJECT

    struct Ambiente {
        test::PastaTemporaria downloads;
        servidor::ArquivosDownload arquivos{downloads.Pasta()};
        test::ServidorDeTeste servidor{30};
        test::PastaTemporaria pasta;
        Conexao conexao{test::CopiaBancoAtual(pasta.Pasta())};
        TSessaoSistema sessao;
        EnderecosDownload enderecos;

        Ambiente() {
            servidor.Http().ServeArquivos(arquivos);
            conexao.Executa("UPDATE TB_VERSOES SET LIDA = 'S'");
            conexao.Executa("DELETE FROM TB_PEDIDOSABERTO");
            // The user's password is stored encrypted and matches the plain password and login
            // given to the session below.
            conexao
                .Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, ACESSOS) VALUES "
                         "(123, 'REPRESENTANTE', 'DEMO', :SENHA, '', 1)")
                .Texto(":SENHA", CriptografaTexto("12345"))
                .Executa();
            // One open order; the cases expect exactly one unsent entry in TB_PEDIDOSABERTO until
            // the upload runs.
            conexao.Executa("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, VALOR, RAZAO) VALUES "
                            "('Aberto', '000777', 10, 'CLIENTE NOVO')");
            sessao.PastaSistema = pasta.Pasta();
            sessao.PastaImagens = pasta.Pasta() + "Imagens/";
            sessao.CodigoVendedor = 123;
            sessao.Login = "DEMO";
            sessao.Senha = "12345";
            // Writes the server's connection data into the program folder, where the refresh and
            // the upload read it.
            GravaDadosConexao(pasta.Pasta(), servidor.Dados());
            enderecos.imagens = "http://127.0.0.1:" + std::to_string(servidor.Porta()) + "/downloads/";

            // The advertising package: two background pictures, which later show as two slideshow
            // frames, a links file and a small picture.
            test::CriaPacoteZip(
                downloads.Arquivo(kPacotePropaganda),
                {{"fundo_principal.jpg", Jpeg(400, 300, Qt::darkBlue)},
                 {"links.ini", "[IMAGEM1]\r\nTIPO=LINK\r\nVALOR=https://exemplo/\r\nDIREITAX=100\r\n"
                               "DIREITAY=100\r\n"},
                 {"fundo_principal1.jpg", Jpeg(400, 300, Qt::darkRed)},
                 {"copyright.jpg", Jpeg(120, 24, Qt::black)}});
            test::CriaPacoteZip(downloads.Arquivo("imagens_001.zip"),
                                {{"100001.jpg", Jpeg(32, 24, Qt::red)}});
            // The server lists exactly one package, so each full refresh downloads imagens_001.zip
            // once.
            servidor.Banco().Executa("DELETE FROM IMAGENS");
            servidor.Banco().Executa("INSERT INTO IMAGENS (NOME_ARQUIVO, ALTERACAO) VALUES "
                                     "('imagens_001.zip', '2028-02-28 10:00:00')");
        }
        long long NaoEnviados() {
            return conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDOSABERTO WHERE ENVIADO = 'N'");
        }
    };

    struct Janela {
        TfrmPrincipal principal;
        TfrmPropaganda* propaganda;

        explicit Janela(Ambiente& a)
            : principal(a.conexao, a.sessao), propaganda(new TfrmPropaganda(a.sessao)) {
            // The callback reloads the slideshow picture; the refresh calls it when it ends.
            principal.DefinePropaganda(propaganda, [p = propaganda] { p->CarregaImagem(); });
            principal.DefineDownloads(a.servidor.Dados(), a.enderecos);
        }
        QProgressBar* Gauge() { return principal.findChild<QProgressBar*>(QStringLiteral("ggImagens")); }
        QLabel* Marca() { return principal.findChild<QLabel*>(QStringLiteral("lbTavrix")); }
    };

private slots:
    // Each case starts online; cleanup removes the variable so that a case going offline does not
    // affect the next.
    void init() { qputenv("SISREP_OFFLINE", "0"); }
    void cleanup() { qunsetenv("SISREP_OFFLINE"); }

    // First activation: the refresh runs once, with the gauge in place of the brand label; its end
    // reloads the slideshow and the brand image, then the changed order goes up.
    void primeiraAtivacaoAtualizaUmaVezEEncadeiaOsPedidos() {
        Ambiente a;
        // Retencao makes the server hold the images request, so the window can be checked
        // mid-refresh; LiberaRetidas lets it finish.
        a.servidor.Http().DefineFalha("AtualizaImagensJSON", TipoFalha::Retencao);
        Janela j(a);
        test::LeitorMensagens leitor;
        j.principal.show();
        QTRY_VERIFY(a.sessao.AtualizandoImagens);
        QVERIFY(a.servidor.Http().AguardaRetencao("AtualizaImagensJSON", std::chrono::seconds(30)));
        QVERIFY(!j.Gauge()->isHidden());
        QVERIFY(j.Marca()->isHidden());
        QCOMPARE(a.NaoEnviados(), 1LL);           // the upload waits for the pictures
        // Called while a refresh is running, this starts no second one; each package is still
        // requested only once below.
        j.principal.ExecutaAtualizaImagens(true); // a second refresh is not started
        a.servidor.Http().LiberaRetidas();

        QTRY_VERIFY_WITH_TIMEOUT(!a.sessao.AtualizandoImagens, 30000);
        QCOMPARE(QString::fromStdString(j.principal.ResultadoAtualizacaoImagens()), QString());
        // By now the gauge is hidden, or the order upload has already taken it over.
        QVERIFY(j.Gauge()->isHidden() || a.sessao.AtualizandoPedidos);
        QCOMPARE(j.propaganda->NomesQuadros().size(), std::size_t(2));
        QVERIFY(j.propaganda->Rodando());
        QVERIFY(!j.Marca()->pixmap().isNull());
        QVERIFY(std::filesystem::exists(a.sessao.PastaImagens + "100001.jpg"));
        QCOMPARE(a.conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_ARQUIVO_IMAGENS"), 1LL);
        QCOMPARE(a.arquivos.Pedidos(kPacotePropaganda), 1);
        QCOMPARE(a.arquivos.Pedidos("imagens_001.zip"), 1);
        QTRY_COMPARE_WITH_TIMEOUT(a.NaoEnviados(), 0LL, 30000);
        QTRY_VERIFY(!a.sessao.AtualizandoPedidos);
        QVERIFY(j.Gauge()->isHidden());
        QVERIFY(!j.Marca()->isHidden());
        QVERIFY(leitor.mensagens.isEmpty());
    }

    void falhaMostradaDepoisEOsPedidosSobemMesmoAssim() {
        Ambiente a;
        // Erro500 makes the images request fail. The error is shown once the refresh ends, and the
        // upload runs anyway.
        a.servidor.Http().DefineFalha("AtualizaImagensJSON", TipoFalha::Erro500);
        Janela j(a);
        test::LeitorMensagens leitor;
        j.principal.show();
        QTRY_COMPARE_WITH_TIMEOUT(leitor.mensagens.size(), 1, 30000);
        QVERIFY2(leitor.mensagens.first().startsWith(
                     QStringLiteral("Erro na atualização das imagens: Erro na importação das imagens")),
                 qPrintable(leitor.mensagens.first()));
        QVERIFY(leitor.mensagens.first().contains(QStringLiteral("Falha simulada em AtualizaImagensJSON.")));
        // The advertising package came before the failure: the slideshow shows it.
        QCOMPARE(j.propaganda->NomesQuadros().size(), std::size_t(2));
        QTRY_COMPARE_WITH_TIMEOUT(a.NaoEnviados(), 0LL, 30000);
    }

    void semInternetNaoComecaSozinhaEPedidaDizPorque() {
        Ambiente a;
        // Offline, showing the window starts nothing and downloads nothing; an explicit request
        // refuses with a message instead.
        qputenv("SISREP_OFFLINE", "1");
        Janela j(a);
        test::LeitorMensagens leitor;
        j.principal.show();
        QVERIFY(QTest::qWaitForWindowExposed(&j.principal));
        // A short wait gives an automatic start the chance to happen before the checks.
        QTest::qWait(50);
        QVERIFY(leitor.mensagens.isEmpty());
        QCOMPARE(a.arquivos.TotalPedidos(), 0);
        j.principal.ExecutaAtualizaImagens(false);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral(
                     "Necessário conexão com a internet para realizar a atualização dos dados.")});
        QVERIFY(!a.sessao.AtualizandoImagens);
    }

    // "Baixar todos arquivos de imagens", shown with F8 in the synchronisation window, reinstalls every
    // package after the run.
    void sincronizacaoComBaixarTodosReinstalaOsPacotes() {
        Ambiente a;
        Janela j(a);
        ConfiguraAtualizacao(j.principal, a.conexao, a.servidor.Dados(), a.sessao,
                             [](ParametrosSincronizacao& parametros) { parametros.obtemIpExterno = false; });
        test::LeitorMensagens leitor;
        j.principal.show();
        // Waits for the automatic refresh and upload to finish first, so the package count is 1
        // before the synchronisation runs.
        QTRY_VERIFY_WITH_TIMEOUT(a.arquivos.Pedidos("imagens_001.zip") == 1 && !a.sessao.AtualizandoImagens,
                                 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!a.sessao.AtualizandoPedidos, 30000);

        test::NaProximaJanela<TfrmAtualizaTabelasSistema>([](TfrmAtualizaTabelasSistema* janela) {
            // F8 reveals the option to download every picture file, which is then checked before
            // Atualizar is clicked.
            QTest::keyClick(janela->BotaoAtualizar(), Qt::Key_F8);
            janela->OpcaoArquivos()->setChecked(true);
            QTest::mouseClick(janela->BotaoAtualizar(), Qt::LeftButton);
        });
        j.principal.ExecutaBotao("btAtualizar");
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Atualização finalizada.")});
        // A second download of the same package, yet still one row in TB_ARQUIVO_IMAGENS:
        // reinstalling replaces the record instead of adding one.
        QTRY_COMPARE_WITH_TIMEOUT(a.arquivos.Pedidos("imagens_001.zip"), 2, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!a.sessao.AtualizandoImagens, 30000);
        QCOMPARE(a.conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_ARQUIVO_IMAGENS"), 1LL);
    }
};

SISREP_TESTE_TELA_MAIN(ImagensPrincipalTest)
#include "ImagensPrincipalTest.moc"
