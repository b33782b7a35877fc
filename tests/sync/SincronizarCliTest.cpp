#include "SincronizacaoDeTeste.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <sstream>
#include <thread>

namespace sisrep {
namespace {

// sisrep-cli as a child process; its standard output goes to a file.
class ProcessoCli {
public:
    ProcessoCli(const std::vector<std::string>& argumentos, const std::string& saida) {
        m_pid = fork();
        if (m_pid == 0) {
            setenv("SISREP_OFFLINE", "0", 1);
            const int arquivo = open(saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(arquivo, 1);
            dup2(arquivo, 2);
            std::vector<char*> argv{const_cast<char*>(SISREP_CLI)};
            for (const auto& a : argumentos)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(SISREP_CLI, argv.data());
            _exit(127);
        }
    }
    /// The exit code; -1 when a signal ended it.
    int Espera() {
        int estado = 0;
        waitpid(m_pid, &estado, 0);
        return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
    }
    /// True when it was still running and got SIGKILL.
    bool MataSeRodando() {
        int estado = 0;
        if (waitpid(m_pid, &estado, WNOHANG) != 0)
            return false;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &estado, 0);
        return true;
    }

private:
    pid_t m_pid = -1;
};

std::string Le(const std::string& caminho) {
    std::ifstream arquivo(caminho);
    std::stringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

class SincronizarCliTest : public test::SincronizacaoTeste {
protected:
    SincronizarCliTest() : test::SincronizacaoTeste(1500) {
        ProcessoCli configura({"--pasta", pasta.Pasta(), "configurar", "--host-a", "127.0.0.1", "--porta-a",
                               std::to_string(servidor.Porta()), "--usuario", test::ServidorDeTeste::kUsuario,
                               "--senha", test::ServidorDeTeste::kSenha},
                              pasta.Arquivo("configurar.txt"));
        EXPECT_EQ(configura.Espera(), 0) << Le(pasta.Arquivo("configurar.txt"));
    }
    std::vector<std::string> Argumentos(std::vector<std::string> extras = {}) const {
        std::vector<std::string> a{"--pasta", pasta.Pasta(), "sincronizar", "--usuario",
                                   "demo",    "--senha",     "12345",       "--sem-ip-externo"};
        a.insert(a.end(), extras.begin(), extras.end());
        return a;
    }
};

TEST_F(SincronizarCliTest, ExecucaoSemJanelaEscreveOLogESaiComZero) {
    local.Executa("DELETE FROM TB_USUARIO"); // first login goes to the server
    ProcessoCli cli(Argumentos(), pasta.Arquivo("saida.txt"));
    ASSERT_EQ(cli.Espera(), 0) << Le(pasta.Arquivo("saida.txt"));
    const std::string saida = Le(pasta.Arquivo("saida.txt"));
    EXPECT_NE(saida.find("Recebendo informações de produtos\n"), std::string::npos) << saida;
    EXPECT_NE(saida.find("Fim da importação dos fretes\n"), std::string::npos);
    EXPECT_NE(saida.find("Atualização finalizada.\n"), std::string::npos);
    for (const auto& tabela : test::TabelasRecebidas())
        EXPECT_GT(Conta("SELECT COUNT(*) FROM " + tabela), 0) << tabela;
    EXPECT_EQ(
        Conta("SELECT COUNT(*) FROM TB_USUARIO WHERE LOGIN = 'DEMO' AND CODIGO = 123 AND ATUALIZACAO <> ''"),
        1);

    ProcessoCli errada({"--pasta", pasta.Pasta(), "sincronizar", "--usuario", "DEMO", "--senha", "00000",
                        "--sem-ip-externo"},
                       pasta.Arquivo("errada.txt"));
    EXPECT_EQ(errada.Espera(), 1);
    ProcessoCli uso({"--pasta", pasta.Pasta(), "sincronizar", "--usuario", "DEMO"}, pasta.Arquivo("uso.txt"));
    EXPECT_EQ(uso.Espera(), 2);
}

TEST_F(SincronizarCliTest, MortaComSigkillDeixaUmArquivoIntegroComOCarimboAntigo) {
    ProcessoCli primeira(Argumentos(), pasta.Arquivo("primeira.txt"));
    ASSERT_EQ(primeira.Espera(), 0) << Le(pasta.Arquivo("primeira.txt"));
    std::string carimbo = Carimbo();
    ASSERT_FALSE(carimbo.empty());
    int mortas = 0;
    for (int atraso : {30, 90, 160, 250, 400, 600}) {
        ProcessoCli cli(Argumentos({"--geral"}), pasta.Arquivo("morta.txt"));
        std::this_thread::sleep_for(std::chrono::milliseconds(atraso));
        if (!cli.MataSeRodando()) {
            carimbo = Carimbo(); // it ended before: a finished run stamps anew
            continue;
        }
        ++mortas;
        Conexao banco(pasta.Pasta() + "DADOS.FRM");
        auto verifica = banco.Prepara("PRAGMA integrity_check");
        ASSERT_TRUE(verifica.Proxima());
        EXPECT_EQ(verifica.TextoColuna(0), "ok") << atraso;
        auto usuario = banco.Prepara("SELECT ATUALIZACAO FROM TB_USUARIO");
        ASSERT_TRUE(usuario.Proxima()) << atraso;
        const std::string depois = usuario.TextoColuna(0);
        // Killed after the finish had stored the new stamp (every step done) is not a mid-run kill.
        const std::string saida = Le(pasta.Arquivo("morta.txt"));
        const bool passosConcluidos =
            saida.find("Fim da atualização dos pedidos ainda não transmitidos") != std::string::npos;
        if (!passosConcluidos) {
            EXPECT_EQ(depois, carimbo) << atraso << "\n" << saida;
        }
        EXPECT_FALSE(depois.empty()) << atraso;
        EXPECT_GT(banco.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO"), 0) << atraso;
        carimbo = depois;
    }
    EXPECT_GE(mortas, 3) << "a execução terminou cedo demais para ser interrompida";
}

} // namespace
} // namespace sisrep
