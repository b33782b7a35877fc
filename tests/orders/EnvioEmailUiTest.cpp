// The e-mail window and the order screen's documents: preview, the PDF left by a deletion and the
// order's e-mail, sent to a real SMTP server (aiosmtpd) started by the test.
#include "../common/ServidorSmtpTeste.h"
#include "BancoPedidoRelatorio.h"

#include "common/EnvioSmtp.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "orders/EnvioEmailPedido.h"
#include "orders/PedidoRelatorio.h"
#include "orders/ui/EnvioEmailPedidoTela.h"
#include "orders/ui/PainelTotaisPedido.h"
#include "orders/ui/PdfPedidoSegundoPlano.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untEnvioEmail.h"
#include "reports/PreVisualizacaoRelatorio.h"
#include "support/BancoAtual.h"
#include "support/LeitorMensagens.h"
#include "support/MainTela.h"
#include "support/NaProximaJanela.h"
#include "support/PastaTemporaria.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace sisrep;

namespace {

// Same byte-to-hex helper: each byte becomes two lowercase hex digits, matching the server's
// report of an attachment.
std::string HexArquivo(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(arquivo)), {});
    std::string hex;
    for (unsigned char c : bytes)
        hex += fmt::format("{:02x}", c);
    return hex;
}

} // namespace

// Qt Test object whose private slots run in declaration order. init gives each test a fresh
// folder, database copy and session, and cleanup releases them.
class EnvioEmailUiTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::PastaTemporaria> m_pasta;
    std::unique_ptr<Conexao> m_banco;
    TSessaoSistema m_sessao;

    /// The company's mail server: plain, or STARTTLS with AUTH LOGIN and the distributor's authority.
    void DefineServidor(int porta, bool protegido) {
        // The port is stored as text and the password encrypted with CriptografaTexto.
        // AUTENTICACAO and SSL switch together between a plain server and STARTTLS with login. The
        // other connection columns are the same in both modes.
        m_banco
            ->Prepara("UPDATE TB_EMPRESA SET SMTP = '127.0.0.1', PORTA = :PORTA, USUARIO = 'vendas', "
                      "SENHA = :SENHA, AUTENTICACAO = :AUT, AUTHENTICATIONTYPE = 'satSASL', SSL = :SSL, "
                      "USETLS = 'utUseExplicitTLS', METODOCONEXAOSEGURASMTP = 'sslvSSLv3'")
            .Texto(":PORTA", std::to_string(porta))
            .Texto(":SENHA", CriptografaTexto("s3cr3t@"))
            .Texto(":AUT", protegido ? "S" : "N")
            .Texto(":SSL", protegido ? "S" : "N")
            .Executa();
    }
    std::string Texto(const std::string& sql) {
        auto c = m_banco->Prepara(sql);
        return c.Proxima() ? c.TextoColuna(0) : std::string();
    }
    // PastaPdf ends in '/', so file names are appended directly.
    std::string Pdf() const { return m_sessao.PastaPdf; }

    /// Clicks "En&viar E-mail" of a window shown without exec() and waits until it closes.
    static void EnviaEEspera(TfrmEnvioEmail& janela) {
        // The window is shown without exec(), so the click returns while sending goes on. qWaitFor
        // keeps the event loop turning for up to 60 seconds until the window hides, and fails the
        // test if it never does.
        QTest::mouseClick(janela.btEmail, Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return !janela.isVisible(); }, 60000));
    }

private slots:
    // Forces the online state for every test. SemInternetNaoAbreAJanela flips it briefly.
    void initTestCase() { qputenv("SISREP_OFFLINE", "0"); }

    void init() {
        m_pasta = std::make_unique<test::PastaTemporaria>();
        // The database copy lives inside the fresh folder, so no test sees another's changes.
        m_banco = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta->Pasta()));
        test::PreparaPedidoRelatorio(*m_banco);
        m_banco->Executa("INSERT INTO TB_EMPRESA (REGIME, ESTADO, EMAIL, RAZAO) VALUES ('NORMAL', 'SP', "
                         "'vendas@distribuidora.com.br', 'Distribuidora de Peças Ltda');"
                         "DELETE FROM TB_USUARIO;"
                         "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, ATUALIZACAO, UF, EMAIL) VALUES"
                         " (7, 'Ana', 'ANA', '05/03/2026 08:00', 'SP', 'ana@distribuidora.com.br');");
        // The session is rebuilt from scratch. User 7 "Ana" is both the seller here and the only
        // row left in TB_USUARIO.
        m_sessao = TSessaoSistema{};
        m_sessao.PastaSistema = m_pasta->Pasta();
        m_sessao.PastaPdf = m_pasta->Pasta() + "PDF/";
        m_sessao.TipoSistema.NomeLongo = "VENDEDOR";
        m_sessao.CodigoVendedor = 7;
        m_sessao.NomeVendedor = "Ana";
        // The PDF folder must exist before any order PDF is written into it.
        std::filesystem::create_directories(m_sessao.PastaPdf);
        // The certificate is generated and also copied as certificados.pem beside the program. The
        // STARTTLS tests need it.
        test::GeraCertificadoTeste(m_pasta->Pasta());
        // The distributor's own authority beside the program.
        std::filesystem::copy_file(m_pasta->Pasta() + "certificado.pem",
                                   m_pasta->Pasta() + "certificados.pem");
    }
    void cleanup() {
        // The connection is closed before its folder is deleted.
        m_banco.reset();
        m_pasta.reset();
    }

    // The whole order path: the PDF under the order's number, the window filled, the controls held
    // while the message travels, then the message as received and the order marked.
    void EnviaOPedidoComOPdfERegistraNoPedido() {
        // 09:30 on the fixed day gives the "Bom dia" greeting and the 29/02/2028 recorded below.
        RelogioFixo relogio("2028-02-29 09:30:00");
        test::ServidorSmtpTeste servidor("starttls", m_pasta->Pasta());
        DefineServidor(servidor.Porta(), true);
        // More recipients than the order's column keeps: it stores the first 255 characters.
        std::string destinatarios = "compras@autopecas.com.br";
        for (int i = 1; i <= 12; ++i)
            destinatarios += fmt::format("; filial{:02}@autopecas.com.br", i);
        m_banco->Executa("UPDATE TB_CLIENTE SET EMAIL = '" + destinatarios + "' WHERE CODIGO = '000101'");

        test::LeitorMensagens leitor;
        bool segurouControles = false;
        // The callback inspects the window that AbreEnvioEmailPedido opens, while it is open.
        test::NaProximaJanela<TfrmEnvioEmail>([&](TfrmEnvioEmail* janela) {
            QCOMPARE(janela->windowTitle(), QStringLiteral("Envio de E-mail"));
            QCOMPARE(janela->edAnexo->text(), QStringLiteral("0000123.PDF"));
            QCOMPARE(janela->edEmail->text().toStdString(), destinatarios);
            QCOMPARE(janela->Assunto, std::string("Pedido de vendas"));
            QVERIFY(janela->lbEmail->isHidden());
            QTest::mouseClick(janela->btEmail, Qt::LeftButton);
            // The worker runs; its end waits for this loop, so the held state is seen as it is.
            segurouControles = !janela->btEmail->isEnabled() && !janela->btFechar->isEnabled() &&
                               !janela->edEmail->isEnabled() && janela->lbEmail->isVisible() &&
                               janela->lbEmail->text() == QStringLiteral("Aguarde, enviando e-mail . . . .");
            // Escape during a send must not close the window.
            QTest::keyClick(janela, Qt::Key_Escape);
            QVERIFY(janela->isVisible());
        });
        // AbreEnvioEmailPedido returns true only when the message went out.
        QVERIFY(AbreEnvioEmailPedido(nullptr, *m_banco, m_sessao, 123));
        QVERIFY(segurouControles);
        // Exactly one message is shown, the success notice.
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Email enviado com sucesso.")});

        QVERIFY(servidor.Recebeu());
        // The protected setup must have switched to TLS and authenticated with AUTH LOGIN.
        QCOMPARE(servidor.Envelope()["tls"].get<bool>(), true);
        QCOMPARE(servidor.Envelope()["mecanismo"].get<std::string>(), std::string("LOGIN"));
        const auto m = servidor.Mensagem();
        QCOMPARE(m["cabecalhos"]["Subject"].get<std::string>(), std::string("Pedido de vendas"));
        // The copy goes to the session user's own address, taken from TB_USUARIO.
        QCOMPARE(m["cabecalhos"]["Cc"].get<std::string>(), std::string("ana@distribuidora.com.br"));
        // From combines the company's name and e-mail from TB_EMPRESA.
        QCOMPARE(m["cabecalhos"]["From"].get<std::string>(),
                 std::string("Distribuidora de Peças Ltda <vendas@distribuidora.com.br>"));
        const std::string html = m["html"];
        // The body carries greeting, order number, customer name, the user's name and the company
        // name, in that order.
        QVERIFY2(html.find("Bom dia.<br>Segue anexo nosso pedido de vendas  n&uacute;mero 0000123.<br>"
                           "Aguardamos o retorno.<br>AUTO PEÇAS CAMPINAS LTDA.<br>Ana.<br>"
                           "Distribuidora de Peças Ltda.</body></html>") != std::string::npos,
                 html.c_str());
        QCOMPARE(m["anexos"].size(), std::size_t{1});
        QCOMPARE(m["anexos"][0]["nome"].get<std::string>(), std::string("0000123.PDF"));
        QCOMPARE(m["anexos"][0]["hex"].get<std::string>(), HexArquivo(Pdf() + "0000123.PDF"));

        // The order keeps the first 255 of the 348 characters.
        QCOMPARE(Texto("SELECT EMAIL_ENVIADO FROM TB_PEDIDO WHERE IDPEDIDO = 123"),
                 destinatarios.substr(0, 255));
        QCOMPARE(Texto("SELECT DATA_ENVIO FROM TB_PEDIDO WHERE IDPEDIDO = 123"), std::string("29/02/2028"));
    }

    // A quotation of a customer not yet registered goes to the address kept in the order.
    void CotacaoDeClienteNovoVaiAoEmailDoPedido() {
        // Creates order 46, a quotation whose customer exists only by the address saved in the
        // order.
        test::PreparaCotacaoClienteNovo(*m_banco, 46);
        test::ServidorSmtpTeste servidor("simples", m_pasta->Pasta());
        DefineServidor(servidor.Porta(), false);
        test::LeitorMensagens leitor;
        test::NaProximaJanela<TfrmEnvioEmail>([](TfrmEnvioEmail* janela) {
            QCOMPARE(janela->edEmail->text(), QStringLiteral("nova@era.com.br"));
            QCOMPARE(janela->Assunto, std::string("Cota&ccedil;&atilde;o de vendas"));
            QVERIFY(janela->Mensagem.find("MECÂNICA NOVA ERA.<br>") != std::string::npos);
            QTest::mouseClick(janela->btEmail, Qt::LeftButton);
        });
        QVERIFY(AbreEnvioEmailPedido(nullptr, *m_banco, m_sessao, 46));
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Email enviado com sucesso.")});
        // The envelope recipient is the order's address, not a customer record's.
        QCOMPARE(servidor.Envelope()["para"][0].get<std::string>(), std::string("nova@era.com.br"));
        QCOMPARE(Texto("SELECT EMAIL_ENVIADO FROM TB_PEDIDO WHERE IDPEDIDO = 46"),
                 std::string("nova@era.com.br"));
    }

    // From the order query: the customer's own address, or the order's when the customer has none,
    // signed by the customer's seller; from the entry screen, signed by the user.
    void DaConsultaAssinaOVendedorDoCliente() {
        // The order's own address serves as the fallback when the customer's is blank.
        m_banco->Executa("UPDATE TB_PEDIDO SET EMAIL = 'pedido@autopecas.com.br' WHERE IDPEDIDO = 123");
        struct Caso {
            OrigemEmailPedido origem;
            const char* emailCliente;
            QString esperado;
            std::string assinatura;
        };
        // The blank "  " case shows that an address of spaces counts as none. The last case shows
        // that Digitacao signs with the session user instead of the customer's seller.
        const Caso casos[] = {
            {OrigemEmailPedido::Consulta, "compras@autopecas.com.br", "compras@autopecas.com.br",
             "JOÃO VENDEDOR.<br>"},
            {OrigemEmailPedido::Consulta, "  ", "pedido@autopecas.com.br", "JOÃO VENDEDOR.<br>"},
            {OrigemEmailPedido::Digitacao, "compras@autopecas.com.br", "compras@autopecas.com.br",
             "Ana.<br>"},
        };
        for (const Caso& caso : casos) {
            m_banco->Prepara("UPDATE TB_CLIENTE SET EMAIL = ? WHERE CODIGO = '000101'")
                .Texto(1, caso.emailCliente)
                .Executa();
            QString email;
            std::string mensagem;
            test::NaProximaJanela<TfrmEnvioEmail>([&](TfrmEnvioEmail* janela) {
                email = janela->edEmail->text();
                mensagem = janela->Mensagem;
                // Rejecting closes the window unsent, so AbreEnvioEmailPedido returns false for
                // every case.
                janela->reject();
            });
            QVERIFY(!AbreEnvioEmailPedido(nullptr, *m_banco, m_sessao, 123, caso.origem));
            QCOMPARE(email, caso.esperado);
            QVERIFY2(mensagem.find("AUTO PEÇAS CAMPINAS LTDA.<br>" + caso.assinatura) != std::string::npos,
                     mensagem.c_str());
        }
    }

    // A list is e-mailed like an order, and records nothing in any order.
    void ListaNaoMarcaPedido() {
        // A hand-written file stands in for a list PDF. AbreEnvioEmail attaches it without
        // generating anything.
        std::ofstream(Pdf() + "Promocao.PDF", std::ios::binary) << "%PDF-1.4 lista";
        test::ServidorSmtpTeste servidor("simples", m_pasta->Pasta());
        DefineServidor(servidor.Porta(), false);
        test::LeitorMensagens leitor;
        test::NaProximaJanela<TfrmEnvioEmail>([](TfrmEnvioEmail* janela) {
            QCOMPARE(janela->Pedido, std::int64_t{0});
            QTest::mouseClick(janela->btEmail, Qt::LeftButton);
        });
        // Order number 0 tells the window there is no order to mark.
        QVERIFY(
            AbreEnvioEmail(nullptr, *m_banco, m_sessao, "cliente@x.com.br", "Promocao.PDF", {}, 0, "Ana", 0));
        QCOMPARE(leitor.mensagens, QStringList{QStringLiteral("Email enviado com sucesso.")});
        QCOMPARE(servidor.Mensagem()["cabecalhos"]["Subject"].get<std::string>(),
                 std::string("Promo&ccedil;&atilde;o"));
        // After a delivered list, no order row has either sent column filled.
        QCOMPARE(Texto("SELECT COUNT(*) FROM TB_PEDIDO WHERE EMAIL_ENVIADO <> '' OR DATA_ENVIO <> ''"),
                 std::string("0"));
    }

    // Each failure: its messages, the label, whether the window stays, and the order untouched.
    void Falhas_data() {
        // Columns: the case key, the messages expected (each as a prefix, in order), the label
        // expected after the send (empty means unchecked) and whether the window closes.
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("rotulo");
        QTest::addColumn<bool>("fecha");
        QTest::newRow("destinatário recusado")
            << "recusa" << QStringList{QStringLiteral("Erro ao enviar o e-mail: ")}
            << "Falha ao enviar o e-mail" << true;
        QTest::newRow("servidor fora")
            << "fora"
            << QStringList{QStringLiteral("Não foi possível conectar-se ao servidor."),
                           QStringLiteral(
                               "Erro na conexão ao servidor de e-mail. Por favor, tente mais tarde.\n"
                               "Se o erro persistir, entre em contato com nosso suporte.")}
            << "Falha ao conectar no servidor SMTP" << true;
        QTest::newRow("senha errada")
            << "senha"
            << QStringList{QStringLiteral("Não foi possível autenticar-se ao servidor."),
                           QStringLiteral(
                               "Erro na conexão ao servidor de e-mail. Por favor, tente mais tarde.\n"
                               "Se o erro persistir, entre em contato com nosso suporte.")}
            << "Falha ao conectar no servidor SMTP" << true;
        // A bad address is caught before sending: the window stays open with its controls enabled,
        // so the user can correct it.
        QTest::newRow("endereço inválido")
            << "endereco"
            << QStringList{QStringLiteral(
                   "Erro na criação da mensagem de e-mail: endereço inválido \"sem-arroba\".")}
            << "" << false;
        QTest::newRow("anexo sumiu") << "anexo"
                                     << QStringList{QStringLiteral("Arquivo 0000123.PDF não foi localizado.")}
                                     << "" << true;
    }
    void Falhas() {
        QFETCH(QString, caso);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, rotulo);
        QFETCH(bool, fecha);
        // A placeholder PDF is written, so each row fails only for its own reason.
        std::ofstream(Pdf() + "0000123.PDF", std::ios::binary) << "%PDF-1.4 pedido";
        std::unique_ptr<test::ServidorSmtpTeste> servidor;
        // "fora" starts no server and leaves port 9. "senha" needs the STARTTLS server, because
        // only it asks for a login.
        if (caso != "fora")
            servidor = std::make_unique<test::ServidorSmtpTeste>(
                caso == "senha" ? "starttls" : "simples", m_pasta->Pasta(),
                caso == "recusa" ? std::vector<std::string>{"--recusa", "compras@autopecas.com.br"}
                                 : std::vector<std::string>{});
        DefineServidor(servidor ? servidor->Porta() : 9, caso == "senha");
        // The wrong password replaces the right one after DefineServidor, still encrypted as the
        // program expects.
        if (caso == "senha")
            m_banco->Prepara("UPDATE TB_EMPRESA SET SENHA = :S")
                .Texto(":S", CriptografaTexto("errada"))
                .Executa();
        if (caso == "anexo")
            std::filesystem::remove(Pdf() + "0000123.PDF");

        test::LeitorMensagens leitor;
        // The window is built directly rather than through AbreEnvioEmailPedido, so order,
        // subject, body, attachment and address are set by hand.
        TfrmEnvioEmail janela(*m_banco, m_sessao);
        janela.Pedido = 123;
        janela.Assunto = "Pedido de vendas";
        janela.Mensagem = "<html><body>Pedido</body></html>";
        janela.edAnexo->setText(QStringLiteral("0000123.PDF"));
        janela.edEmail->setText(caso == "endereco" ? QStringLiteral("compras@autopecas.com.br; sem-arroba")
                                                   : QStringLiteral("compras@autopecas.com.br"));
        janela.show();
        if (fecha) {
            EnviaEEspera(janela);
            // Rows with an empty label leave the label unchecked.
            if (!rotulo.isEmpty())
                QCOMPARE(janela.lbEmail->text(), rotulo);
        } else {
            QTest::mouseClick(janela.btEmail, Qt::LeftButton);
            QVERIFY(janela.isVisible());
            QVERIFY(janela.btEmail->isEnabled() && janela.btFechar->isEnabled() &&
                    janela.edEmail->isEnabled());
        }
        // The count is compared first, so the prefix loop cannot index past either list.
        QCOMPARE(leitor.mensagens.size(), mensagens.size());
        for (int i = 0; i < mensagens.size(); ++i)
            QVERIFY2(leitor.mensagens[i].startsWith(mensagens[i]), qPrintable(leitor.mensagens[i]));
        // The refusal message must carry the server's 550 reply code.
        if (caso == "recusa")
            QVERIFY2(leitor.mensagens[0].contains(QStringLiteral("550")), qPrintable(leitor.mensagens[0]));
        QVERIFY(!janela.EnviouEmail);
        if (servidor)
            QVERIFY(!servidor->Recebeu());
        // Unlike DocumentosCli, EMAIL_ENVIADO has no IFNULL here. A NULL would turn the whole join
        // NULL, so "|" also requires the column to be an empty string.
        QCOMPARE(
            Texto(
                "SELECT EMAIL_ENVIADO || '|' || IFNULL(DATA_ENVIO, '') FROM TB_PEDIDO WHERE IDPEDIDO = 123"),
            std::string("|"));
    }

    void SemInternetNaoAbreAJanela() {
        qputenv("SISREP_OFFLINE", "1");
        test::LeitorMensagens leitor;
        const bool enviou = AbreEnvioEmailPedido(nullptr, *m_banco, m_sessao, 123);
        // Restored before any QVERIFY, because a failing check returns early and would leave later
        // tests offline.
        qputenv("SISREP_OFFLINE", "0");
        QVERIFY(!enviou);
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Necessário conexão com a internet para envio de e-mail.")});
        // The PDF comes first, as the order screens have always done.
        QVERIFY(std::filesystem::exists(Pdf() + "0000123.PDF"));
    }

    void PedidoSemItensNaoGeraPdfNemAbreAJanela() {
        // With no items, the PDF step reports the order as not found and nothing further happens.
        m_banco->Executa("DELETE FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = 123");
        test::LeitorMensagens leitor;
        QVERIFY(!AbreEnvioEmailPedido(nullptr, *m_banco, m_sessao, 123));
        QCOMPARE(leitor.mensagens,
                 QStringList{QStringLiteral("Erro na geração do PDF do pedido: Pedido não foi localizado!")});
        QVERIFY(!std::filesystem::exists(Pdf() + "0000123.PDF"));
    }

    // The order screen's buttons: the preview opens on the saved order, "En&viar E-mail" writes the
    // number-named PDF and opens the window, and a deletion leaves the order's PDF of the day.
    void BotoesDaTelaDePedido() {
        // 14:00 on the fixed day sets the date in the day-named PDF, 29-02-2028.
        RelogioFixo relogio("2028-02-29 14:00:00");
        test::LeitorMensagens leitor;
        // The screen reprices an open order on loading: its products need a price, or the items go.
        m_banco->Executa("UPDATE TB_ITENS_PEDIDO SET VALORUNITARIO = VALORLIQUIDO WHERE IDPEDIDO = 123;"
                         "UPDATE TB_PRODUTO SET PRECO = 10, LIBERADO = 'S', EMBALAGEM = 1, UNIDADE = 'PC'");
        TfrmCadastroPedidos tela(*m_banco, m_sessao);
        tela.DefineEnvioPedidosAbertos([] {});
        tela.show();
        tela.AbrePedido(123);
        // The buttons are found by object name. A renamed button gives null and fails the next
        // check.
        auto* visualizar = tela.findChild<QPushButton*>(QStringLiteral("btVisualizar"));
        auto* email = tela.findChild<QPushButton*>(QStringLiteral("btEmail"));
        auto* excluir = tela.findChild<QPushButton*>(QStringLiteral("btExcluir"));
        QVERIFY(visualizar && email && excluir);
        QVERIFY(visualizar->isEnabled());
        QVERIFY(email->isEnabled());

        bool previa = false;
        test::NaProximaJanela<PreVisualizacaoRelatorio>([&previa](PreVisualizacaoRelatorio* janela) {
            previa = true;
            janela->reject();
        });
        QTest::mouseClick(visualizar, Qt::LeftButton);
        // On failure, every message shown so far is printed, which shows why no preview opened.
        QVERIFY2(previa, qPrintable(leitor.mensagens.join('|')));

        QString anexo;
        test::NaProximaJanela<TfrmEnvioEmail>([&anexo](TfrmEnvioEmail* janela) {
            anexo = janela->edAnexo->text();
            // Closing with "Fechar" still leaves the number-named PDF on disk.
            QTest::mouseClick(janela->btFechar, Qt::LeftButton);
        });
        QTest::mouseClick(email, Qt::LeftButton);
        QCOMPARE(anexo, QStringLiteral("0000123.PDF"));
        QVERIFY(std::filesystem::exists(Pdf() + "0000123.PDF"));

        // Loading repriced the order, which refreshed its PDF of the day in the background: remove it
        // once written, so that only the deletion can write it again.
        const std::string doDia = Pdf() + "PedidoNumero-000123- de -29-02-2028.pdf";
        // Waits for the background PDF writing to finish before removing the file. Otherwise a
        // late write could recreate it and mask the deletion's own.
        QVERIFY(AguardaPdfsPedido(10000));
        std::filesystem::remove(doDia);
        // Queues a yes for the confirmation the deletion asks.
        leitor.respostas = {true};
        QTest::mouseClick(excluir, Qt::LeftButton);
        QVERIFY(std::filesystem::exists(doDia));
        // More than 1000 bytes shows the deletion wrote a real document.
        QVERIFY(std::filesystem::file_size(doDia) > 1000);
        QCOMPARE(Texto("SELECT COUNT(*) FROM TB_PEDIDO WHERE IDPEDIDO = 123"), std::string("0"));
        // No message containing "Erro" appeared during preview, e-mail or deletion.
        QVERIFY2(!leitor.mensagens.filter(QStringLiteral("Erro")).size(),
                 qPrintable(leitor.mensagens.join('|')));
    }
};

SISREP_TESTE_TELA_MAIN(EnvioEmailUiTest)
#include "EnvioEmailUiTest.moc"
