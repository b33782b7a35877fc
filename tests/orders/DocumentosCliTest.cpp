// sisrep-cli's order documents run as a support technician runs them: the PDF, and the e-mail sent
// to a real SMTP server (aiosmtpd) started by the test.
#include "../common/ServidorSmtpTeste.h"
#include "BancoPedidoRelatorio.h"

#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace sisrep::test {
namespace {

// Reads the whole file as bytes and returns two lowercase hex digits per byte, so a binary
// attachment can be compared with the hex the test SMTP server reports. A file that cannot be
// opened yields an empty string.
std::string HexArquivo(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(arquivo)), {});
    std::string hex;
    for (unsigned char c : bytes)
        hex += fmt::format("{:02x}", c);
    return hex;
}

// Each test gets its own temporary folder with a copy of the current database, the report order
// fixture, one company row and a single user.
class DocumentosCli : public ::testing::Test {
protected:
    void SetUp() override {
        banco = std::make_unique<Conexao>(CopiaBancoAtual(pasta.Pasta()));
        PreparaPedidoRelatorio(*banco);
        banco->Executa(
            "INSERT INTO TB_EMPRESA (REGIME, ESTADO, EMAIL, RAZAO, SMTP, PORTA, AUTENTICACAO, SSL) VALUES "
            "('NORMAL', 'SP', 'vendas@distribuidora.com.br', 'Distribuidora', '127.0.0.1', '9', 'N', 'N');"
            "DELETE FROM TB_USUARIO;"
            "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, ATUALIZACAO, UF, EMAIL) VALUES"
            " (7, 'Ana', 'ANA', '05/03/2026 08:00', 'SP', 'ana@distribuidora.com.br');");
    }
    // Runs the real CLI against the temporary folder, online, with the clock fixed at 29/02/2028
    // 16:45 so file names and recorded dates are predictable. Each run is limited to 120 seconds.
    ResultadoProcesso Cli(std::vector<std::string> argumentos) {
        // "--pasta" goes in front of whatever the test passes, so every call works on the
        // temporary copy.
        argumentos.insert(argumentos.begin(), {"--pasta", pasta.Pasta()});
        return ExecutaProcesso(SISREP_CLI, argumentos,
                               {{"SISREP_OFFLINE", "0"}, {"SISREP_AGORA", "2028-02-29 16:45:00"}},
                               std::chrono::seconds(120));
    }
    /// The last line of what the program wrote on its error output (Qt may warn before it).
    static std::string UltimaLinha(const std::string& texto) {
        // Searching from size − 2 skips a trailing newline. For "aviso\nultima\n", fim is 5 and
        // the result is "ultima\n", newline kept. Text with no earlier newline comes back whole.
        const auto fim = texto.size() > 1 ? texto.rfind('\n', texto.size() - 2) : std::string::npos;
        return fim == std::string::npos ? texto : texto.substr(fim + 1);
    }
    std::string Registro() {
        // The '|' join with IFNULL makes an unsent order read "|" rather than NULL. A missing
        // order reads as an empty string.
        auto c = banco->Prepara("SELECT IFNULL(EMAIL_ENVIADO, '') || '|' || IFNULL(DATA_ENVIO, '') FROM "
                                "TB_PEDIDO WHERE IDPEDIDO = 123");
        return c.Proxima() ? c.TextoColuna(0) : std::string();
    }
    void UsaServidor(int porta) { banco->Executa(fmt::format("UPDATE TB_EMPRESA SET PORTA = '{}'", porta)); }

    PastaTemporaria pasta;
    std::unique_ptr<Conexao> banco;
};

TEST_F(DocumentosCli, PdfComNomeDoDiaComArquivoProprioEPedidoDesconhecido) {
    const auto padrao = Cli({"pedido", "pdf", "123"});
    ASSERT_EQ(padrao.codigo, 0) << padrao.erro;
    // The default name carries the order number padded to six digits and the fixed clock's date.
    const std::string doDia = pasta.Pasta() + "PDF/PedidoNumero-000123- de -29-02-2028.pdf";
    EXPECT_EQ(padrao.saida, doDia + "\n");
    // More than 1000 bytes shows a rendered document, not an empty file.
    EXPECT_GT(std::filesystem::file_size(doDia), 1000u);

    const std::string proprio = pasta.Pasta() + "saida/pedido.pdf";
    std::filesystem::create_directories(pasta.Pasta() + "saida");
    const auto comArquivo = Cli({"pedido", "pdf", "123", proprio});
    ASSERT_EQ(comArquivo.codigo, 0) << comArquivo.erro;
    EXPECT_EQ(comArquivo.saida, proprio + "\n");
    EXPECT_TRUE(std::filesystem::exists(proprio));

    const auto desconhecido = Cli({"pedido", "pdf", "999"});
    EXPECT_EQ(desconhecido.codigo, 1);
    EXPECT_EQ(UltimaLinha(desconhecido.erro), "Pedido não foi localizado!\n");
    EXPECT_EQ(desconhecido.saida, "");
    // An unknown order writes no file under the day's name.
    EXPECT_FALSE(std::filesystem::exists(pasta.Pasta() + "PDF/PedidoNumero-000999- de -29-02-2028.pdf"));

    // A number that is not numeric exits with 2, distinct from the 1 of an order that is not
    // found.
    EXPECT_EQ(Cli({"pedido", "pdf", "12a"}).codigo, 2);
}

TEST_F(DocumentosCli, EmailEntregueComOPdfDoNumeroERegistrado) {
    GeraCertificadoTeste(pasta.Pasta());
    ServidorSmtpTeste servidor("simples", pasta.Pasta());
    UsaServidor(servidor.Porta());
    // "--tipo cotacao" switches the subject and body to the quotation wording. The number is then
    // written with seven digits, 0000123.
    const auto r = Cli({"pedido", "email", "123", "Compras@AutoPecas.com.br", "--tipo", "cotacao"});
    ASSERT_EQ(r.codigo, 0) << r.erro;
    EXPECT_EQ(r.saida, "Email enviado com sucesso.\n");
    ASSERT_TRUE(servidor.Recebeu());
    const auto m = servidor.Mensagem();
    EXPECT_EQ(m["cabecalhos"]["Subject"], "Cota&ccedil;&atilde;o de vendas");
    EXPECT_EQ(m["cabecalhos"]["To"], "Compras@AutoPecas.com.br");
    EXPECT_NE(
        m["html"].get<std::string>().find("Boa tarde.<br>Segue anexo nossa cota&ccedil;&atilde;o de vendas  "
                                          "n&uacute;mero 0000123."),
        std::string::npos);
    ASSERT_EQ(m["anexos"].size(), 1u);
    EXPECT_EQ(m["anexos"][0]["nome"], "0000123.PDF");
    // The attachment must equal, byte for byte, the PDF the command left in the PDF folder.
    EXPECT_EQ(m["anexos"][0]["hex"], HexArquivo(pasta.Pasta() + "PDF/0000123.PDF"));
    // The order keeps the recipient exactly as typed, case included, and the fixed clock's day.
    EXPECT_EQ(Registro(), "Compras@AutoPecas.com.br|29/02/2028");
}

TEST_F(DocumentosCli, EmailQueNaoSaiTerminaComUmENaoMarcaOPedido) {
    {
        // An unknown order fails at the PDF step, before any connection is tried.
        const auto r = Cli({"pedido", "email", "999", "a@b.com.br"});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(UltimaLinha(r.erro), "Erro na geração do PDF do pedido: Pedido não foi localizado!\n");
    }
    {
        // Nothing listens on the port of the company row.
        const auto r = Cli({"pedido", "email", "123", "a@b.com.br"});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_NE(r.erro.find("Não foi possível conectar-se ao servidor.\n"), std::string::npos) << r.erro;
        EXPECT_NE(r.erro.find("Se o erro persistir, entre em contato com nosso suporte."), std::string::npos);
    }
    GeraCertificadoTeste(pasta.Pasta());
    // This server answers with a refusal for that one recipient, which the CLI reports with the
    // server's 550 reply.
    ServidorSmtpTeste servidor("simples", pasta.Pasta(), {"--recusa", "recusado@b.com.br"});
    UsaServidor(servidor.Porta());
    {
        const auto r = Cli({"pedido", "email", "123", "recusado@b.com.br"});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_NE(r.erro.find("Falha ao enviar o e-mail\nErro ao enviar o e-mail: "), std::string::npos)
            << r.erro;
        EXPECT_NE(r.erro.find("550"), std::string::npos) << r.erro;
    }
    {
        // One invalid address in a semicolon list stops the whole message before it is sent.
        const auto r = Cli({"pedido", "email", "123", "a@b.com.br; sem-arroba"});
        EXPECT_EQ(r.codigo, 1);
        EXPECT_EQ(UltimaLinha(r.erro),
                  "Erro na criação da mensagem de e-mail: endereço inválido \"sem-arroba\".\n");
    }
    // None of the four failures delivered anything, and the order's sent columns stay empty.
    EXPECT_FALSE(servidor.Recebeu());
    EXPECT_EQ(Registro(), "|");
}

} // namespace
} // namespace sisrep::test
