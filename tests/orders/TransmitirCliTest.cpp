/*
 * Runs the command-line program as a separate process to send an order to the test server. SetUp
 * first runs "configurar" to point the program's folder at the server's host, port and
 * credentials. Each test then calls Cli, which puts "--pasta" first, uses the connected
 * environment by default and allows each process 120 seconds. One test checks that a successful
 * send prints the server's order number, that the order listing reflects it, and that a second
 * send is refused. The other test checks that refusals and server errors exit with 1 and leave the
 * order open, while malformed arguments exit with 2.
 */
#include "TransmissaoDeTeste.h"

#include "app/InstanciaUnica.h"
#include "support/Processo.h"

#include <chrono>

namespace sisrep::test {
namespace {

using servidor::TipoFalha;

// The default environment for every call; a test passes {"SISREP_OFFLINE", "1"} instead to
// simulate having no network.
const AmbienteProcesso kConectado{{"SISREP_OFFLINE", "0"}};
constexpr std::chrono::seconds kLimite{120};

class TransmitirCliTest : public TransmissaoTeste {
protected:
    void SetUp() override {
        TransmissaoTeste::SetUp();
        const auto configura =
            ExecutaProcesso(SISREP_CLI, {"--pasta", pasta.Pasta(), "configurar", "--host-a", "127.0.0.1",
                                         "--porta-a", std::to_string(servidor.Porta()), "--usuario",
                                         ServidorDeTeste::kUsuario, "--senha", ServidorDeTeste::kSenha});
        // If configuring fails, the test stops and its stderr is shown, because every later call
        // depends on this configuration.
        ASSERT_EQ(configura.codigo, 0) << configura.erro;
        local.Executa("UPDATE TB_USUARIO SET ATUALIZACAO = '" + Carimbo() + "'");
    }
    ResultadoProcesso Cli(std::vector<std::string> argumentos,
                          const AmbienteProcesso& ambiente = kConectado) {
        // The folder option is placed in front of the command, as in the "configurar" call, e.g.
        // {"pedido","transmitir","7"} becomes {"--pasta",<folder>,"pedido","transmitir","7"}.
        argumentos.insert(argumentos.begin(), {"--pasta", pasta.Pasta()});
        return ExecutaProcesso(SISREP_CLI, argumentos, ambiente, kLimite);
    }
    std::string Id() const { return std::to_string(pedido); }
};

TEST_F(TransmitirCliTest, TransmiteImprimeONumeroEListaOsPedidos) {
    const auto cli = Cli({"pedido", "transmitir", Id()});
    ASSERT_EQ(cli.codigo, 0) << cli.erro;
    // The highest order number the server holds for the sent order type must be exactly what the
    // program printed, followed by a single newline.
    const auto numero = ContaServidor("SELECT MAX(PD_NUMPED) FROM PEDIDOS WHERE PD_TIPO = 'MR'");
    EXPECT_EQ(cli.saida, std::to_string(numero) + "\n");
    // StatusPedido reads back the local status and number joined by "|".
    EXPECT_EQ(StatusPedido(), "Transmitido|" + std::to_string(numero));

    const auto lista = Cli({"pedidos", "--status", "Transmitido"});
    ASSERT_EQ(lista.codigo, 0) << lista.erro;
    // In the listing each line starts with the order id padded to six digits, then the date and
    // status separated by tabs; for example, id 42 gives "000042\t<today>\tTransmitido\t".
    EXPECT_NE(lista.saida.find(fmt::format("{:06}\t{}\tTransmitido\t", pedido, DataHoje())),
              std::string::npos)
        << lista.saida;
    EXPECT_NE(lista.saida.find("\t" + std::to_string(numero) + "\n"), std::string::npos) << lista.saida;
    EXPECT_NE(lista.saida.find(" - 1 pedido\n"), std::string::npos) << lista.saida;
    // With no open orders left, the listing prints only its header line.
    EXPECT_EQ(Cli({"pedidos", "--status", "Aberto"}).saida,
              "Pedido\tData\tStatus\tCliente\tValor\tNúmero Interno\n");

    // Sent already: refused before any connection.
    const auto outra = Cli({"pedido", "transmitir", Id()});
    // A second send is rejected from the local status alone, with the new status named in the
    // message.
    EXPECT_EQ(outra.codigo, 1);
    EXPECT_EQ(outra.erro, "Pedido não está mais em aberto. Novo Status: Transmitido\n");
}

TEST_F(TransmitirCliTest, RecusasEFalhasSaemComUmEDeixamOPedidoAberto) {
    {
        // The instance lock is held only inside this block, so the calls after it are not refused
        // as "program open".
        InstanciaUnica programa(pasta.Pasta(), "sisrep"); // the program is open on this folder
        ASSERT_TRUE(programa.Obtida());
        const auto aberto = Cli({"pedido", "transmitir", Id()});
        EXPECT_EQ(aberto.codigo, 1);
        EXPECT_NE(aberto.erro.find("feche-o antes de transmitir"), std::string::npos) << aberto.erro;
    }
    const auto semRede = Cli({"pedido", "transmitir", Id()}, {{"SISREP_OFFLINE", "1"}});
    EXPECT_EQ(semRede.codigo, 1);
    EXPECT_EQ(semRede.erro, "Necessário conexão com a internet para transmissão do pedido.\n");

    servidor.Http().DefineFalha("RecebePedidoJSON", TipoFalha::Erro500);
    const auto falha = Cli({"pedido", "transmitir", Id()});
    servidor.Http().LimpaFalhas();
    EXPECT_EQ(falha.codigo, 1);
    EXPECT_EQ(falha.erro,
              "Falha ao transmitir\nErro ao transmitir o pedido: Internal Server Error:\nFalha simulada "
              "em RecebePedidoJSON..\n");
    // After every refusal the order is still open and its number is still 0.
    EXPECT_EQ(StatusPedido(), "Aberto|0");

    // Exit code 2 covers the argument errors: a missing id, a non-numeric id, an unknown
    // subcommand and an unknown status.
    EXPECT_EQ(Cli({"pedido", "transmitir"}).codigo, 2);
    EXPECT_EQ(Cli({"pedido", "transmitir", "12a"}).codigo, 2);
    EXPECT_EQ(Cli({"pedido", "enviar", Id()}).codigo, 2);
    EXPECT_EQ(Cli({"pedidos", "--status", "Pendente"}).codigo, 2);
}

} // namespace
} // namespace sisrep::test
