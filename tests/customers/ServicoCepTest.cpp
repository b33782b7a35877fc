/*
 * Tests the CEP look-up client against a reference test server and against a raw server that
 * replays one canned HTTP response while recording the requests. They cover the returned address
 * fields, the word-boundary cut, the exact SOAP request sent, the rejection of malformed,
 * oversized or failing responses, the time limit, the stored configuration and the command-line
 * tool. Each look-up builds its settings with Configuracao, pointing at loopback. Expected
 * failures go through Falha, which checks the fixed user message and returns the detail, so that
 * tests can match a substring of the reason.
 */
#include "customers/ServicoCep.h"
#include "../common/ServidorSmtpTeste.h"
#include "../server/ServidorBruto.h"
#include "../server/ServidorDeTeste.h"
#include "common/Erro.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace sisrep {
namespace {

// The connection timeout is 2 s and the overall limit is 3 s. The default namespace is the one the
// reference server accepts, so passing any other, as done further down, makes the look-up fail
// with a namespace reason.
ConfiguracaoCep Configuracao(int porta, std::string espaco = std::string(kEspacoNomesCepPadrao)) {
    ConfiguracaoCep c;
    c.Endereco = "http://127.0.0.1:" + std::to_string(porta);
    c.EspacoNomes = std::move(espaco);
    c.Conexao = std::chrono::milliseconds(2000);
    c.Limite = std::chrono::milliseconds(3000);
    return c;
}

// The reason of a failed look-up; the message is always the same.
std::string Falha(const ConfiguracaoCep& configuracao, const std::string& cep) {
    try {
        // If the look-up returns instead of throwing, the test records a failure and returns an
        // empty reason. The caller's find then yields npos, so its own EXPECT_NE fails as well.
        ConsultaCep(configuracao, cep);
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Cep não localizado.");
        return erro.detalhe();
    }
    ADD_FAILURE() << "o CEP " << cep << " foi localizado";
    return {};
}

// Content-Length counts bytes of corpo, so an empty body gives "Content-Length: 0" and UTF-8 text
// is counted byte by byte.
std::string RespostaXml(const std::string& corpo, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(corpo.size()) + "\r\n\r\n" +
           corpo;
}

const std::string kEnvelope = "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"><s:Body>";
const std::string kFimEnvelope = "</s:Body></s:Envelope>";

TEST(ServicoCepTest, ConsultaNoServidorDeReferencia) {
    test::ServidorDeTeste servidor;
    // The CEP is accepted with a dash here and without one below ("70000000").
    const EnderecoCep e = ConsultaCep(Configuracao(servidor.Porta()), "13015-904");
    // Plain text cut at a word's end to the fields' widths.
    EXPECT_EQ(e.Endereco, "AVENIDA FRANCISCO GLICERIO, DO PATIO DA ESTACAO ATE O");
    EXPECT_EQ(e.Bairro, "CENTRO");
    EXPECT_EQ(e.Cidade, "CAMPINAS");
    EXPECT_EQ(e.UF, "SP");
    const EnderecoCep df = ConsultaCep(Configuracao(servidor.Porta()), "70000000");
    EXPECT_EQ(df.Bairro, "ZONA");
    EXPECT_EQ(df.Cidade, "BRASILIA");

    EXPECT_NE(Falha(Configuracao(servidor.Porta()), "12345-678").find("CEP NAO ENCONTRADO"),
              std::string::npos);
    EXPECT_NE(Falha(Configuracao(servidor.Porta(), "urn:outro"), "13015-904").find("Namespace"),
              std::string::npos);
}

// Worked case: at width 16, "RUA DAS FLORES AZUIS" cuts at "RUA DAS FLORES A", inside "AZUIS", so
// the result backs up to the last whole word. At width 18, "AVENIDA BRASIL, 10" also loses the
// comma left at the end. A single word wider than the field is cut hard at the width.
TEST(ServicoCepTest, CorteNoFimDaPalavra) {
    const struct {
        const char* texto;
        std::size_t largura;
        const char* cortado;
    } casos[] = {
        {"RUA DAS FLORES", 20, "RUA DAS FLORES"},       // fits
        {"RUA DAS FLORES", 14, "RUA DAS FLORES"},       // exactly the width
        {"RUA DAS FLORES AZUIS", 14, "RUA DAS FLORES"}, // the blank right after the width
        {"RUA DAS FLORES AZUIS", 16, "RUA DAS FLORES"}, // mid-word: back to the last whole word
        {"AVENIDA BRASIL, 1000 FUNDOS", 18, "AVENIDA BRASIL"},
        {"ZONA CIVICO-ADMINISTRATIVA", 20, "ZONA"},
        {"PARALELEPIPEDOSEMFIM", 10, "PARALELEPI"}, // one word longer than the field
    };
    for (const auto& caso : casos)
        EXPECT_EQ(CortaNaPalavra(caso.texto, caso.largura), caso.cortado)
            << caso.texto << " / " << caso.largura;
}

TEST(ServicoCepTest, PedidoLevaOCepSemTracoNoCaminhoFixo) {
    const std::string endereco =
        "<ns2:consultaCEPResponse xmlns:ns2=\"urn:x\"><return><end>RUA A</end><bairro>B</bairro>"
        "<cidade>C</cidade><uf>sp</uf></return></ns2:consultaCEPResponse>";
    // The raw server answers every request with this one fixed response, whatever was asked.
    test::ServidorBruto bruto(RespostaXml(kEnvelope + endereco + kFimEnvelope));
    // The "&" in the namespace checks XML escaping: it must reach the request as "&amp;".
    const EnderecoCep e = ConsultaCep(Configuracao(bruto.Porta(), "urn:x&y"), "13015-904");
    EXPECT_EQ(e.Endereco, "RUA A");
    // The server sent "sp" and the result is upper-cased.
    EXPECT_EQ(e.UF, "SP");
    const auto pedidos = bruto.Requisicoes();
    ASSERT_EQ(pedidos.size(), 1u);
    // rfind with position 0 is a starts-with test: the path is fixed and does not depend on the
    // configured address.
    EXPECT_EQ(pedidos[0].rfind("POST /SigepMasterJPA/AtendeClienteService/AtendeCliente HTTP/1.1", 0), 0u);
    // The dash is stripped before the CEP goes into the request body.
    EXPECT_NE(pedidos[0].find("<cep>13015904</cep>"), std::string::npos);
    EXPECT_NE(pedidos[0].find("xmlns:cli=\"urn:x&amp;y\""), std::string::npos);
    EXPECT_NE(pedidos[0].find("<cli:consultaCEP>"), std::string::npos);
}

TEST(ServicoCepTest, RespostasHostisNaoLocalizam) {
    // The body is 10 × 1024 × 1024 = 10485760 bytes, well above the response size the client
    // accepts.
    const std::string grande(10 * 1024 * 1024, 'A');
    std::string pedaco;
    {
        char tamanho[32];
        // The chunk size is written in hex, as chunked encoding requires. Without a Content-Length
        // the size cannot be refused up front, so the reason differs from the announced case
        // ("Failure writing" instead of "Maximum file size").
        std::snprintf(tamanho, sizeof tamanho, "%zx", grande.size());
        pedaco = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n" +
                 std::string(tamanho) + "\r\n" + grande + "\r\n0\r\n\r\n";
    }
    // Both entity cases expect "DOCTYPE": the declaration itself is the reason, whatever it
    // defines. The cascade here would only expand to 10 × 10 × 9 = 900 characters.
    const struct {
        const char* nome;
        std::string resposta;
        const char* motivo;
    } casos[] = {
        {"falha SOAP",
         RespostaXml(kEnvelope +
                         "<s:Fault><faultcode>s:Server</faultcode><faultstring>CEP INVALIDO</faultstring>"
                         "</s:Fault>" +
                         kFimEnvelope,
                     "500 Internal Server Error"),
         "CEP INVALIDO"},
        {"resposta vazia", RespostaXml(""), "vazia"},
        {"não é XML", RespostaXml("<html><body>Serviço indisponível"), "não é XML"},
        {"envelope sem endereço", RespostaXml(kEnvelope + kFimEnvelope), "sem endereço"},
        {"outra coisa que SOAP", RespostaXml("<return><end>RUA</end></return>"), "envelope"},
        {"entidades em cascata",
         RespostaXml(
             "<?xml version=\"1.0\"?><!DOCTYPE s:Envelope [<!ENTITY a \"aaaaaaaaaa\">"
             "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\"><!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;\">]>" +
             kEnvelope +
             "<r:consultaCEPResponse xmlns:r=\"u\"><return><end>&c;</end></return>"
             "</r:consultaCEPResponse>" +
             kFimEnvelope),
         "DOCTYPE"},
        {"entidade externa",
         RespostaXml("<!DOCTYPE x [<!ENTITY xxe SYSTEM \"file:///etc/passwd\">]>" + kEnvelope +
                     "<r:consultaCEPResponse xmlns:r=\"u\"><return><end>&xxe;</end></return>"
                     "</r:consultaCEPResponse>" +
                     kFimEnvelope),
         "DOCTYPE"},
        {"10 MB anunciados", RespostaXml(grande), "Maximum file size"},
        {"10 MB em pedaços", pedaco, "Failure writing"},
        {"status de erro", RespostaXml("", "404 Not Found"), "HTTP 404"},
    };
    for (const auto& caso : casos) {
        // A fresh raw server is started for each case so that each gets its own response.
        test::ServidorBruto bruto(caso.resposta);
        EXPECT_NE(Falha(Configuracao(bruto.Porta()), "01001-000").find(caso.motivo), std::string::npos)
            << caso.nome;
    }
}

TEST(ServicoCepTest, ServicoQueNaoRespondeTemLimite) {
    // This server has no response to send, so the look-up can only end through the limit.
    test::ServidorBruto mudo({}, true);
    ConfiguracaoCep c = Configuracao(mudo.Porta());
    c.Limite = std::chrono::milliseconds(300);
    const auto inicio = std::chrono::steady_clock::now();
    // "imed out" matches the reason whether it reads "Timed out" or "timed out".
    EXPECT_NE(Falha(c, "01001-000").find("imed out"), std::string::npos);
    // This is a loose bound that only catches a look-up ignoring the 300 ms limit and falling back
    // to something much longer.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(10));
}

TEST(ServicoCepTest, ConfiguracaoGuardadaCifrada) {
    test::PastaTemporaria pasta;
    // In a fresh folder no file exists yet, so reading falls back to the default address.
    EXPECT_EQ(LeConfiguracaoCep(pasta.Pasta()).Endereco, kEnderecoCepPadrao);
    ConfiguracaoCep c;
    c.Endereco = "https://cep.exemplo.com.br";
    c.EspacoNomes = "urn:exemplo";
    GravaConfiguracaoCep(pasta.Pasta(), c);
    const ConfiguracaoCep lida = LeConfiguracaoCep(pasta.Pasta());
    EXPECT_EQ(lida.Endereco, "https://cep.exemplo.com.br");
    EXPECT_EQ(lida.EspacoNomes, "urn:exemplo");
    std::ifstream arquivo(pasta.Arquivo("ServicoCep.ini"));
    const std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    // Both stored values contain "exemplo", so finding it anywhere in the file would mean a value
    // was written in plain text.
    EXPECT_EQ(texto.find("exemplo"), std::string::npos);
}

TEST(ServicoCepTest, LinhaDeComandoConsultaOServicoConfigurado) {
    test::ServidorDeTeste servidor;
    test::PastaTemporaria pasta;
    auto r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "configurar", "cep", "--host",
                                                "127.0.0.1:" + std::to_string(servidor.Porta()),
                                                "--namespace", std::string(kEspacoNomesCepPadrao)});
    ASSERT_EQ(r.codigo, 0) << r.erro;
    // A host without a scheme was asked: this server speaks plain HTTP, and the file says so.
    const std::string simples = "http://127.0.0.1:" + std::to_string(servidor.Porta());
    EXPECT_NE(r.saida.find("consultado em " + simples + "."), std::string::npos) << r.saida;
    EXPECT_EQ(LeConfiguracaoCep(pasta.Pasta()).Endereco, simples);
    r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "cep", "01001-000"});
    EXPECT_EQ(r.codigo, 0) << r.erro;

    // A trailing slash on an explicit http address is dropped before the address is stored.
    r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "configurar", "cep", "--host",
                                           simples + "/", "--namespace", std::string(kEspacoNomesCepPadrao)});
    ASSERT_EQ(r.codigo, 0) << r.erro;
    EXPECT_EQ(LeConfiguracaoCep(pasta.Pasta()).Endereco, simples);
    r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "cep", "01001-000"});
    EXPECT_EQ(r.codigo, 0) << r.erro;
    EXPECT_EQ(r.saida, "Endereço: PRACA DA SE - LADO IMPAR\nBairro: SE\nCidade: SAO PAULO\nUF: SP\n");

    r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "cep", "99999-999"});
    // A CEP that is not found exits with 1, prints nothing on standard output and starts the error
    // text with the fixed message.
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.saida, "");
    EXPECT_EQ(r.erro.rfind("Cep não localizado.\n", 0), 0u);
    // A CEP that is too short is refused with its own message before any look-up result is shown.
    r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "cep", "0100"});
    EXPECT_EQ(r.codigo, 1);
    EXPECT_EQ(r.erro, "CEP inválido.\n");
    // A missing CEP argument exits with 2, distinct from the failed look-ups that exit with 1.
    r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "cep"});
    EXPECT_EQ(r.codigo, 2);

    // Neither https nor http answers, or a scheme of another kind: refused, the file left as it was.
    for (const char* host : {"127.0.0.1:1", "ftp://127.0.0.1"}) {
        r = test::ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "configurar", "cep", "--host", host,
                                               "--namespace", std::string(kEspacoNomesCepPadrao)});
        EXPECT_EQ(r.codigo, 1) << host;
        EXPECT_NE(r.erro.find("https://"), std::string::npos) << r.erro;
        // After each refusal the stored address is still the one written earlier.
        EXPECT_EQ(LeConfiguracaoCep(pasta.Pasta()).Endereco, simples);
    }
}

// A bare host that completes a TLS handshake (a self-signed certificate included) is written as https.
TEST(ServicoCepTest, HostComTlsFicaHttps) {
    test::PastaTemporaria pasta;
    test::GeraCertificadoTeste(pasta.Pasta());
    // This test server is used only to complete a TLS handshake with the generated certificate.
    test::ServidorSmtpTeste tls("tls", pasta.Pasta());
    const std::string host = "127.0.0.1:" + std::to_string(tls.Porta());
    EXPECT_EQ(EnderecoServicoCep(host, std::chrono::seconds(10)), "https://" + host);
    // Surrounding blanks are trimmed, the upper-case scheme comes out lower-case and the trailing
    // slash is dropped. An explicit http scheme stays http even though this host speaks TLS.
    EXPECT_EQ(EnderecoServicoCep(" HTTP://" + host + "/ ", std::chrono::seconds(10)), "http://" + host);
}

} // namespace
} // namespace sisrep
