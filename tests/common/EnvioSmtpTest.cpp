// The e-mail of documents: greeting, subject and body, and the SMTP session against a real server
// (aiosmtpd) in plain, STARTTLS with AUTH LOGIN and implicit TLS, with a throw-away certificate.
#include "common/EnvioSmtp.h"
#include "common/Erro.h"
#include "common/MensagemEmail.h"
#include "common/Relogio.h"

#include "ServidorSmtpTeste.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <iterator>

namespace sisrep {
namespace {

// Each pair sits on a greeting boundary: before 07:00 and from 18:00 on is night, 07:00 to
// 11:59:59 is morning, 12:00 to 17:59:59 is afternoon, and midnight itself is night.
TEST(MensagemEmail, SaudacaoNasFronteirasDoRelogio) {
    const std::pair<const char*, const char*> casos[] = {
        {"2026-12-09 06:59:59", "Boa noite."}, {"2026-12-09 07:00:00", "Bom dia."},
        {"2026-12-09 11:59:59", "Bom dia."},   {"2026-12-09 12:00:00", "Boa tarde."},
        {"2026-12-09 17:59:59", "Boa tarde."}, {"2026-12-09 18:00:00", "Boa noite."},
        {"2026-12-09 00:00:00", "Boa noite."}};
    for (const auto& [momento, saudacao] : casos) {
        // A fixed clock for each case sets the moment that SaudacaoAtual reads.
        RelogioFixo relogio(momento);
        EXPECT_EQ(SaudacaoAtual(), saudacao) << momento;
    }
}

// MontaTextoEmail takes the document number, the type, three closing names and the hour last: 8 or
// 9 gives Bom dia, 13 gives Boa tarde and 20 gives Boa noite. The number is zero-padded to seven
// digits, so 45 becomes 0000045.
TEST(MensagemEmail, AssuntosECorposPorTipoDeDocumento) {
    // Shared start of each body: the page declares ISO-8859-1, while the names passed in appear
    // exactly as given.
    const std::string cabeca =
        "<html><head>  <meta content=\"text/html; charset=ISO-8859-1\" http-equiv=\"content-type\">  <title>";
    const TextoEmail cotacao = MontaTextoEmail(45, 1, "AUTO PEÇAS", "JOÃO", "DISTRIBUIDORA", 8);
    EXPECT_EQ(cotacao.assunto, "Cota&ccedil;&atilde;o de vendas");
    EXPECT_EQ(cotacao.mensagem,
              cabeca + "Cota&ccedil;&atilde;o de vendas</title></head><body>Bom dia.<br>Segue anexo nossa "
                       "cota&ccedil;&atilde;o de vendas  n&uacute;mero 0000045.<br>Aguardamos o retorno.<br>"
                       "AUTO PEÇAS.<br>JOÃO.<br>DISTRIBUIDORA.</body></html>");
    const TextoEmail complemento = MontaTextoEmail(7, 2, "C", "S", "E", 13);
    EXPECT_EQ(complemento.assunto, "Complemento de vendas");
    EXPECT_NE(complemento.mensagem.find(
                  "Boa tarde.<br>Segue anexo nosso complemento de vendas  n&uacute;mero 0000007."),
              std::string::npos);
    // Every type tried other than 1 or 2, including 0 and 255, falls back to an order.
    for (int tipo : {0, 3, 255}) {
        const TextoEmail pedido = MontaTextoEmail(7, tipo, "C", "S", "E", 20);
        EXPECT_EQ(pedido.assunto, "Pedido de vendas");
        EXPECT_NE(pedido.mensagem.find(
                      "<title>Pedido de vendas</title></head><body>Boa noite.<br>Segue anexo nosso "
                      "pedido de vendas  n&uacute;mero 0000007."),
                  std::string::npos);
    }
    // Number 0 selects the promotion list even with type 1, and its closing lines drop the first
    // name argument, so only JOÃO and E remain.
    const TextoEmail lista = MontaTextoEmail(0, 1, "C", "JOÃO", "E", 9);
    EXPECT_EQ(lista.assunto, "Promo&ccedil;&atilde;o");
    EXPECT_EQ(lista.mensagem,
              cabeca + "Rela&ccedil;&atilde;o de Promo&ccedil;&atilde;o</title></head><body>Bom dia."
                       "<br>Segue anexo nossa listagem de promo&ccedil;&otilde;es.<br>Aguardamos o "
                       "retorno.<br>JOÃO.<br>E.</body></html>");
}

TEST(MensagemEmail, MensagemQueNaoSePodeMontar) {
    test::PastaTemporaria pasta;
    // Built in aggregate order, so a change to the field order of MensagemSmtp would silently
    // shift which value lands in which field.
    MensagemSmtp m{"vendas@distribuidora.com.br",
                   "Distribuidora",
                   "cliente@x.com.br",
                   {},
                   {},
                   "",
                   "",
                   "Assunto",
                   "<html></html>",
                   ""};
    EXPECT_NO_THROW(ValidaMensagemSmtp(m));
    // Semicolons and commas both separate addresses, and the spaces around each are trimmed.
    EXPECT_EQ(SeparaEnderecosEmail(" a@x.com ; b@y.com.br,c@z.org "),
              (std::vector<std::string>{"a@x.com", "b@y.com.br", "c@z.org"}));
    // Passes only if validation throws ErroSisrep and the error text contains the fragment; if the
    // message is accepted, a failure is recorded.
    auto recusa = [](MensagemSmtp errada, const std::string& trecho) {
        try {
            ValidaMensagemSmtp(errada);
            ADD_FAILURE() << "aceitou: " << trecho;
        } catch (const ErroSisrep& erro) {
            EXPECT_NE(std::string(erro.what()).find(trecho), std::string::npos) << erro.what();
        }
    };
    // Copies the valid message and replaces one field through a pointer to member, so each refused
    // message differs from the accepted one in that field alone.
    auto com = [&m](auto campo, auto valor) {
        MensagemSmtp outra = m;
        outra.*campo = valor;
        return outra;
    };
    recusa(com(&MensagemSmtp::para, std::string("cliente@x.com.br; sem arroba")),
           "endereço inválido \"sem arroba\"");
    recusa(com(&MensagemSmtp::para, std::string(" ; ")), "informe o destinatário");
    // A line break inside an address could add a header line such as Bcc, so it is refused as an
    // invalid address.
    recusa(com(&MensagemSmtp::para, std::string("a@b.com\r\nBcc: x@y.com")), "endereço inválido");
    // The body travels as ISO-8859-1, so a character outside that set, such as the euro sign, is
    // refused.
    recusa(com(&MensagemSmtp::html, std::string("Preço 10 €")), "o caractere \"€\" não pode ser enviado");
    recusa(com(&MensagemSmtp::assunto, std::string("Oi\r\nBcc: x@y.com")), "quebra de linha");
    // The attachment's existence is checked during validation, before any connection is made.
    recusa(com(&MensagemSmtp::anexo, pasta.Pasta() + "0000045.PDF"),
           "Arquivo 0000045.PDF não foi localizado.");
}

class EnvioSmtp : public ::testing::Test {
protected:
    // Each test gets its own folder holding a throw-away certificate and a binary attachment. The
    // message has two To addresses, one Cc, one Bcc, Reply-To and a read-receipt address.
    void SetUp() override {
        test::GeraCertificadoTeste(pasta.Pasta());
        anexo = pasta.Pasta() + "0000045.PDF";
        // Binary content with a NUL byte, high bytes and a CR LF, so the hex comparison shows
        // whether the attachment arrived byte for byte.
        std::ofstream(anexo, std::ios::binary) << std::string("%PDF-1.4\n\x00\x01\xff\xfe binario\r\n", 27);
        mensagem.remetente = "vendas@distribuidora.com.br";
        mensagem.nomeRemetente = "Distribuidora de Peças Ltda";
        mensagem.para = "compras@autopecas.com.br; gerente@autopecas.com.br";
        mensagem.copia = {"joao@distribuidora.com.br"};
        mensagem.responderPara = "joao@distribuidora.com.br";
        mensagem.copiaOculta = {"vendas@distribuidora.com.br"};
        mensagem.confirmacaoLeitura = "vendas@distribuidora.com.br";
        mensagem.assunto = "Cota&ccedil;&atilde;o de vendas";
        mensagem.html = MontaTextoEmail(45, 1, "AUTO PEÇAS", "JOÃO", "Distribuidora", 9).mensagem;
        mensagem.anexo = anexo;
        configuracao.servidor = "127.0.0.1";
        // Both limits keep a test from hanging on a server that stops answering.
        configuracao.tempoConexao = std::chrono::seconds(10);
        configuracao.tempoTotal = std::chrono::seconds(60);
    }

    // Reads the attachment back and writes each byte as two lowercase hex digits, the form
    // compared against the test server's anexos hex field.
    std::string HexAnexo() const {
        std::ifstream arquivo(anexo, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(arquivo)), {});
        std::string hex;
        for (unsigned char c : bytes)
            hex += fmt::format("{:02x}", c);
        return hex;
    }

    // The envelope must list every To, Cc and Bcc address, while the headers show To and Cc but
    // never Bcc; the HTML and the attachment must arrive unchanged.
    void ConfereMensagem(const test::ServidorSmtpTeste& servidor) {
        ASSERT_TRUE(servidor.Recebeu());
        const auto envelope = servidor.Envelope();
        EXPECT_EQ(envelope["de"], "vendas@distribuidora.com.br");
        EXPECT_EQ(envelope["para"],
                  nlohmann::json::array({"compras@autopecas.com.br", "gerente@autopecas.com.br",
                                         "joao@distribuidora.com.br", "vendas@distribuidora.com.br"}));
        const auto m = servidor.Mensagem();
        const auto& h = m["cabecalhos"];
        EXPECT_EQ(h["From"], "Distribuidora de Peças Ltda <vendas@distribuidora.com.br>");
        EXPECT_EQ(h["To"], "compras@autopecas.com.br, gerente@autopecas.com.br");
        EXPECT_EQ(h["Cc"], "joao@distribuidora.com.br");
        EXPECT_EQ(h["Reply-To"], "joao@distribuidora.com.br");
        EXPECT_EQ(h["Subject"], "Cota&ccedil;&atilde;o de vendas");
        EXPECT_EQ(h["Disposition-Notification-To"], "vendas@distribuidora.com.br");
        EXPECT_FALSE(h.contains("Bcc"));
        EXPECT_TRUE(h.contains("Date") && h.contains("Message-ID"));
        EXPECT_EQ(m["tipo"], "multipart/mixed");
        EXPECT_EQ(m["charset"], "iso-8859-1");
        EXPECT_EQ(m["disposicao"], "inline");
        EXPECT_EQ(m["html"], mensagem.html);
        ASSERT_EQ(m["anexos"].size(), 1u);
        EXPECT_EQ(m["anexos"][0]["nome"], "0000045.PDF");
        EXPECT_EQ(m["anexos"][0]["tipo"], "application/pdf");
        EXPECT_EQ(m["anexos"][0]["hex"], HexAnexo());
    }

    test::PastaTemporaria pasta;
    std::string anexo;
    MensagemSmtp mensagem;
    ConfiguracaoSmtp configuracao;
};

TEST_F(EnvioSmtp, SemProtecaoNemAutenticacao) {
    test::ServidorSmtpTeste servidor("simples", pasta.Pasta());
    // The test server chooses its own port, so the configuration takes it after the server has
    // started.
    configuracao.porta = servidor.Porta();
    const ResultadoSmtp r = EnviaEmailSmtp(configuracao, mensagem);
    EXPECT_TRUE(r.conectou && r.enviou) << r.mensagemConexao << " / " << r.mensagemErro;
    ConfereMensagem(servidor);
    EXPECT_EQ(servidor.Envelope()["tls"], false);
}

TEST_F(EnvioSmtp, StartTlsComAuthLoginEAutoridadeDaDistribuidora) {
    test::ServidorSmtpTeste servidor("starttls", pasta.Pasta());
    configuracao.porta = servidor.Porta();
    configuracao.seguranca = SegurancaSmtp::StartTls;
    configuracao.autentica = configuracao.saslLogin = true;
    configuracao.usuario = "vendas";
    configuracao.senha = "s3cr3t@";
    // The throw-away certificate is trusted only through this extra authorities file;
    // CertificadoNaoReconhecidoNaoEnviaNada shows the connection being refused without it.
    configuracao.certificadosExtras = pasta.Pasta() + "certificado.pem";
    const ResultadoSmtp r = EnviaEmailSmtp(configuracao, mensagem);
    EXPECT_TRUE(r.conectou && r.enviou) << r.mensagemConexao << " / " << r.mensagemErro;
    ConfereMensagem(servidor);
    EXPECT_EQ(servidor.Envelope()["tls"], true);
    EXPECT_EQ(servidor.Envelope()["autenticado"], true);
    EXPECT_EQ(servidor.Envelope()["mecanismo"], "LOGIN");

    // With a wrong password the session stops at authentication: conectou stays false and
    // mensagemConexao names the failure.
    configuracao.senha = "errada";
    const ResultadoSmtp recusado = EnviaEmailSmtp(configuracao, mensagem);
    EXPECT_FALSE(recusado.conectou || recusado.enviou);
    EXPECT_EQ(recusado.mensagemConexao, "Não foi possível autenticar-se ao servidor.")
        << recusado.mensagemErro;
    EXPECT_FALSE(servidor.Recebeu(2));
}

TEST_F(EnvioSmtp, TlsImplicito) {
    test::ServidorSmtpTeste servidor("tls", pasta.Pasta());
    configuracao.porta = servidor.Porta();
    configuracao.seguranca = SegurancaSmtp::TlsImplicito;
    configuracao.autentica = true;
    configuracao.usuario = "vendas";
    configuracao.senha = "s3cr3t@";
    configuracao.certificadosExtras = pasta.Pasta() + "certificado.pem";
    const ResultadoSmtp r = EnviaEmailSmtp(configuracao, mensagem);
    EXPECT_TRUE(r.conectou && r.enviou) << r.mensagemConexao << " / " << r.mensagemErro;
    ConfereMensagem(servidor);
    EXPECT_EQ(servidor.Envelope()["tls"], true);
}

TEST_F(EnvioSmtp, CertificadoNaoReconhecidoNaoEnviaNada) {
    // Both secured modes must refuse an unverified certificate before any message is handed over.
    // The port and mode are set again for each server started in the loop.
    for (const char* modo : {"starttls", "tls"}) {
        test::ServidorSmtpTeste servidor(modo, pasta.Pasta());
        configuracao.porta = servidor.Porta();
        configuracao.seguranca =
            std::string(modo) == "tls" ? SegurancaSmtp::TlsImplicito : SegurancaSmtp::StartTls;
        configuracao.autentica = true;
        configuracao.usuario = "vendas";
        configuracao.senha = "s3cr3t@";
        configuracao.certificadosExtras.clear(); // only the system's authorities
        const ResultadoSmtp r = EnviaEmailSmtp(configuracao, mensagem);
        EXPECT_FALSE(r.conectou || r.enviou) << modo;
        EXPECT_EQ(
            r.mensagemConexao,
            "O certificado do servidor de e-mail não pôde ser verificado; a conexão segura foi recusada.")
            << modo << ": " << r.mensagemErro;
        EXPECT_FALSE(servidor.Recebeu()) << modo;
    }
}

// STARTTLS is required but this server does not offer it, so the client must stop instead of going
// on in plain text and sending the password.
TEST_F(EnvioSmtp, ServidorSemStartTlsNaoRecebeASenha) {
    test::ServidorSmtpTeste servidor("simples", pasta.Pasta());
    configuracao.porta = servidor.Porta();
    configuracao.seguranca = SegurancaSmtp::StartTls;
    configuracao.autentica = true;
    configuracao.usuario = "vendas";
    configuracao.senha = "s3cr3t@";
    const ResultadoSmtp r = EnviaEmailSmtp(configuracao, mensagem);
    EXPECT_FALSE(r.conectou);
    EXPECT_EQ(r.mensagemConexao,
              "O servidor de e-mail não aceitou uma conexão segura (STARTTLS); nada foi enviado.");
    EXPECT_FALSE(servidor.Recebeu());
}

TEST_F(EnvioSmtp, DestinatarioRecusadoEServidorFora) {
    {
        // The server refuses one of the two To addresses with a 550 reply. The client connects but
        // delivers nothing, so the other recipients do not get a partial send.
        test::ServidorSmtpTeste servidor("simples", pasta.Pasta(), {"--recusa", "gerente@autopecas.com.br"});
        configuracao.porta = servidor.Porta();
        const ResultadoSmtp r = EnviaEmailSmtp(configuracao, mensagem);
        EXPECT_TRUE(r.conectou);
        EXPECT_FALSE(r.enviou);
        EXPECT_NE(r.mensagemErro.find("550"), std::string::npos) << r.mensagemErro;
        EXPECT_FALSE(servidor.Recebeu());
    }
    // The port of the server just stopped: nothing listens there any more.
    const ResultadoSmtp fora = EnviaEmailSmtp(configuracao, mensagem);
    EXPECT_FALSE(fora.conectou || fora.enviou);
    // A refused connection is reported through mensagemConexao, with both flags false.
    EXPECT_EQ(fora.mensagemConexao, "Não foi possível conectar-se ao servidor.");
}

} // namespace
} // namespace sisrep
