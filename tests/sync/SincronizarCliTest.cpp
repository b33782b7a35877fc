#include "SincronizacaoDeTeste.h"

#include "support/Processo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

namespace sisrep {
namespace {

using servidor::TipoFalha;
using test::Processo;

// The demo has no default route: the run must see a connected machine.
const test::AmbienteProcesso kConectado{{"SISREP_OFFLINE", "0"}};
constexpr std::chrono::seconds kLimite{120};

class SincronizarCliTest : public test::SincronizacaoTeste {
protected:
    SincronizarCliTest() {
        const auto configura = test::ExecutaProcesso(
            SISREP_CLI, {"--pasta", pasta.Pasta(), "configurar", "--host-a", "127.0.0.1", "--porta-a",
                         std::to_string(servidor.Porta()), "--usuario", test::ServidorDeTeste::kUsuario,
                         "--senha", test::ServidorDeTeste::kSenha});
        EXPECT_EQ(configura.codigo, 0) << configura.erro;
    }
    std::vector<std::string> Argumentos(std::vector<std::string> extras = {}) const {
        std::vector<std::string> a{"--pasta", pasta.Pasta(), "sincronizar", "--usuario",
                                   "demo",    "--senha",     "12345",       "--sem-ip-externo"};
        a.insert(a.end(), extras.begin(), extras.end());
        return a;
    }
    test::ResultadoProcesso Sincroniza(const std::vector<std::string>& argumentos) {
        return test::ExecutaProcesso(SISREP_CLI, argumentos, kConectado, kLimite);
    }
};

TEST_F(SincronizarCliTest, ExecucaoSemJanelaEscreveOLogESaiComZero) {
    local.Executa("DELETE FROM TB_USUARIO"); // first login goes to the server
    const auto cli = Sincroniza(Argumentos());
    ASSERT_EQ(cli.codigo, 0) << cli.saida << cli.erro;
    const std::string saida = cli.saida + cli.erro;
    EXPECT_NE(saida.find("Recebendo informações de produtos\n"), std::string::npos) << saida;
    EXPECT_NE(saida.find("Fim da importação dos fretes\n"), std::string::npos);
    EXPECT_NE(saida.find("Atualização finalizada.\n"), std::string::npos);
    for (const auto& tabela : test::TabelasRecebidas())
        EXPECT_GT(Conta("SELECT COUNT(*) FROM " + tabela), 0) << tabela;
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TB_USUARIO WHERE LOGIN = 'DEMO' AND CODIGO = 123 AND ATUALIZACAO <> ''"),
        1);

    EXPECT_EQ(Sincroniza({"--pasta", pasta.Pasta(), "sincronizar", "--usuario", "DEMO", "--senha", "00000",
                          "--sem-ip-externo"})
                  .codigo,
              1);
    EXPECT_EQ(Sincroniza({"--pasta", pasta.Pasta(), "sincronizar", "--usuario", "DEMO"}).codigo, 2);
}

// The server holds one answer of the run (the full product load, a step in the middle, the last step)
// while the process is killed: the file stays sound, keeps the old stamp and no table is left half written.
TEST_F(SincronizarCliTest, MortaComSigkillNoMeioDaExecucaoDeixaUmArquivoIntegroComOCarimboAntigo) {
    const auto primeira = Sincroniza(Argumentos());
    ASSERT_EQ(primeira.codigo, 0) << primeira.saida << primeira.erro;
    const std::string carimbo = Carimbo();
    ASSERT_FALSE(carimbo.empty());
    const auto referencia = Foto();

    const struct {
        const char* metodo;
        bool geral;
    } casos[] = {{"AtualizaProdutoJSON", true}, {"AtualizaClienteJSON", false}, {"AtualizaFretes", false}};
    for (const auto& [metodo, geral] : casos) {
        SCOPED_TRACE(metodo);
        servidor.Http().DefineFalha(metodo, TipoFalha::Retencao);
        Processo cli(SISREP_CLI,
                     Argumentos(geral ? std::vector<std::string>{"--geral"} : std::vector<std::string>{}),
                     kConectado);
        const bool retida = servidor.Http().AguardaRetencao(metodo, kLimite);
        ASSERT_TRUE(cli.Mata()) << "a execução terminou antes da resposta retida\n"
                                << cli.Saida() << cli.Erro();
        servidor.Http().LiberaRetidas();
        ASSERT_TRUE(retida) << cli.Saida() << cli.Erro();
        EXPECT_EQ(cli.Resultado().sinal, SIGKILL);

        Conexao banco(pasta.Pasta() + "DADOS.FRM");
        auto verifica = banco.Prepara("PRAGMA integrity_check");
        ASSERT_TRUE(verifica.Proxima());
        EXPECT_EQ(verifica.TextoColuna(0), "ok");
        EXPECT_EQ(Carimbo(), carimbo) << cli.Saida();
        // The steps before the kill found nothing new: every table is as the finished run left it.
        EXPECT_EQ(test::SincronizacaoTeste::Diferencas(Foto(), referencia), "") << cli.Saida();
    }

    // The next run completes and stamps anew.
    const auto depois = Sincroniza(Argumentos());
    ASSERT_EQ(depois.codigo, 0) << depois.saida << depois.erro;
    EXPECT_NE(Carimbo(), carimbo);
    EXPECT_EQ(test::SincronizacaoTeste::Diferencas(Foto(), referencia), "");
}

} // namespace
} // namespace sisrep
