/*
 * Exercises the network helpers against a cpp-httplib server started for each test on a free
 * loopback port, plus raw sockets that either refuse or never answer. ObtemIpExterno tries its
 * services in order and must stop at the first valid address. BaixaArquivo must leave the
 * destination whole or untouched, log exactly one reason per failure through Progresso, and stop
 * when Progresso reports a cancel. The short limits in kTemposTeste keep every failure case to a
 * few seconds.
 */
#include "common/Rede.h"
#include "common/Progresso.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <ostream>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace sisrep {
namespace {

// Short limits keep the failure cases quick; they are the same code paths as the defaults.
constexpr TemposRede kTemposTeste{2s, 5s, 1s};

/// A socket on a free loopback port; `escuta` false leaves nothing there (connection refused),
/// true listens but never accepts nor answers.
class PortaLocal {
public:
    // sin_port is left zero by the value-initialised address, so bind takes any free port, and
    // getsockname reads back which one.
    explicit PortaLocal(bool escuta) {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_fd, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco);
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        // Listening without ever calling accept leaves connections waiting with no reply, for the
        // timeout cases; closing leaves nothing on the port, so connecting is refused.
        if (escuta) {
            ::listen(m_fd, 8);
        } else {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~PortaLocal() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    std::string Url(const std::string& caminho) const {
        return "http://127.0.0.1:" + std::to_string(m_porta) + caminho;
    }

private:
    int m_fd = -1;
    int m_porta = 0;
};

class LogGuardado : public Progresso {
public:
    void Log(const std::string& linha) override { linhas.push_back(linha); }
    std::vector<std::string> linhas;
};

// 300000 bytes in a shifting pattern, so a truncated or misplaced copy would not compare equal.
std::string Conteudo() {
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.push_back(static_cast<char>((i * 31 + i / 256) & 0xFF));
    return bytes;
}

std::string LeBytes(const fs::path& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

class Rede : public testing::Test {
protected:
    void SetUp() override {
        ::setenv("no_proxy", "127.0.0.1", 1);
        m_servidor.Get("/ip", [this](const httplib::Request&, httplib::Response& resposta) {
            Conta("/ip");
            // The blanks and CRLF around the address check that the answer is trimmed; /lixo's
            // last octet of 300 makes that answer invalid.
            resposta.set_content("  203.0.113.7\r\n", "text/plain");
        });
        m_servidor.Get("/lixo", [this](const httplib::Request&, httplib::Response& resposta) {
            Conta("/lixo");
            resposta.set_content("<html>203.0.113.300</html>", "text/html");
        });
        m_servidor.Get("/arquivo.zip", [](const httplib::Request&, httplib::Response& resposta) {
            resposta.set_content(Conteudo(), "application/zip");
        });
        // Binding first gives the port before the server thread starts; the loop then waits up to
        // about 5 seconds (500 times 10 ms) for is_running.
        m_porta = m_servidor.bind_to_any_port("127.0.0.1");
        ASSERT_GT(m_porta, 0);
        m_linha = std::thread([this] { m_servidor.listen_after_bind(); });
        for (int i = 0; i < 500 && !m_servidor.is_running(); ++i)
            std::this_thread::sleep_for(10ms);
        ASSERT_TRUE(m_servidor.is_running());
    }
    void TearDown() override {
        // stop makes listen_after_bind return, so the join that follows cannot hang.
        m_servidor.stop();
        if (m_linha.joinable())
            m_linha.join();
    }

    std::string Url(const std::string& caminho) const {
        return "http://127.0.0.1:" + std::to_string(m_porta) + caminho;
    }
    int Pedidos(const std::string& caminho) {
        std::lock_guard trava(m_trava);
        return m_pedidos[caminho];
    }

private:
    // Handlers run on the server's threads, hence the mutex shared with Pedidos.
    void Conta(const std::string& caminho) {
        std::lock_guard trava(m_trava);
        ++m_pedidos[caminho];
    }

    httplib::Server m_servidor;
    std::thread m_linha;
    int m_porta = 0;
    std::mutex m_trava;
    std::map<std::string, int> m_pedidos;
};

TEST_F(Rede, ObtemIpExternoPulaRespostaInvalidaEServicoAusente) {
    const PortaLocal semServidor(false);
    // Order matters here. The bad answer and the refused port come before the valid one, and the
    // second /lixo after it must never be asked, which the count of 1 proves.
    const auto ip =
        ObtemIpExterno({Url("/lixo"), semServidor.Url("/"), Url("/ip"), Url("/lixo")}, kTemposTeste);
    ASSERT_TRUE(ip.has_value());
    EXPECT_EQ(*ip, "203.0.113.7");
    EXPECT_EQ(Pedidos("/lixo"), 1) << "cada serviço uma vez, e nenhum depois do que respondeu";
    EXPECT_EQ(Pedidos("/ip"), 1);
}

TEST_F(Rede, ObtemIpExternoSemRespostaValidaTemFim) {
    const PortaLocal mudo(true);
    const PortaLocal semServidor(false);
    const auto inicio = std::chrono::steady_clock::now();
    const auto ip =
        ObtemIpExterno({mudo.Url("/"), semServidor.Url("/"), Url("/nao-existe"), Url("/lixo")}, kTemposTeste);
    EXPECT_FALSE(ip.has_value());
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 20s);
}

TEST_F(Rede, BaixaArquivoGravaOArquivoInteiro) {
    test::PastaTemporaria pasta;
    const std::string destino = pasta.Arquivo("propaganda.zip");
    // An older file at the destination must be replaced. Afterwards the folder holds just that one
    // entry, so no temporary copy is left behind.
    std::ofstream(destino) << "versão anterior";
    LogGuardado log;
    ASSERT_TRUE(BaixaArquivo(Url("/arquivo.zip"), destino, &log, kTemposTeste));
    EXPECT_EQ(LeBytes(destino), Conteudo());
    EXPECT_TRUE(log.linhas.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta.Caminho()), fs::directory_iterator()), 1);
}

struct CasoFalhaDownload {
    const char* nome;
    const char* motivo;
};

// ctest shows the case by its name instead of its bytes.
void PrintTo(const CasoFalhaDownload& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class RedeFalhaDownload : public Rede, public testing::WithParamInterface<CasoFalhaDownload> {};

TEST_P(RedeFalhaDownload, NaoDeixaArquivoPelaMetadeERegistraOMotivo) {
    const PortaLocal mudo(true);
    const PortaLocal semServidor(false);
    const std::string caso = GetParam().nome;
    // The case name picks the URL; any name not matched falls through to an ftp address, which
    // must be refused as invalid.
    const std::string endereco = caso == "Http404"        ? Url("/nao-existe.zip")
                                 : caso == "SemServidor"  ? semServidor.Url("/arquivo.zip")
                                 : caso == "ServidorMudo" ? mudo.Url("/arquivo.zip")
                                                          : "ftp://127.0.0.1/arquivo.zip";
    test::PastaTemporaria pasta;
    const std::string destino = pasta.Arquivo("imagens.zip");
    std::ofstream(destino) << "versão anterior";

    LogGuardado log;
    const auto inicio = std::chrono::steady_clock::now();
    EXPECT_FALSE(BaixaArquivo(endereco, destino, &log, kTemposTeste));
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, 20s);
    ASSERT_EQ(log.linhas.size(), 1u);
    // The log line has a fixed form: the address, a colon, the reason from the parameter, and a
    // full stop.
    EXPECT_EQ(log.linhas[0], "Não foi possível baixar " + endereco + ": " + GetParam().motivo + ".");
    EXPECT_EQ(LeBytes(destino), "versão anterior");
    EXPECT_EQ(std::distance(fs::directory_iterator(pasta.Caminho()), fs::directory_iterator()), 1)
        << "nenhum arquivo temporário pode sobrar";
    // With a null Progresso the call must still fail and return normally.
    EXPECT_FALSE(BaixaArquivo(endereco, destino, nullptr, kTemposTeste)) << "sem log, só o resultado";
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RedeFalhaDownload,
    testing::Values(CasoFalhaDownload{"Http404", "o servidor respondeu com o código HTTP 404"},
                    CasoFalhaDownload{"SemServidor", "não foi possível conectar ao servidor"},
                    CasoFalhaDownload{"ServidorMudo", "tempo limite esgotado"},
                    CasoFalhaDownload{"ProtocoloNaoPermitido", "endereço inválido"}),
    [](const testing::TestParamInfo<CasoFalhaDownload>& parametro) {
        return std::string(parametro.param.nome);
    });

class LogCancelado : public LogGuardado {
public:
    // Reporting a cancel from the start must stop the download with the interruption message and
    // leave no file, not even a partial one.
    bool Cancelado() const override { return true; }
};

TEST_F(Rede, BaixaArquivoParaQuandoOUsuarioCancela) {
    test::PastaTemporaria pasta;
    LogCancelado log;
    EXPECT_FALSE(BaixaArquivo(Url("/arquivo.zip"), pasta.Arquivo("a.zip"), &log, kTemposTeste));
    ASSERT_EQ(log.linhas.size(), 1u);
    EXPECT_NE(log.linhas[0].find("transferência interrompida pelo usuário"), std::string::npos);
    EXPECT_TRUE(fs::is_empty(pasta.Caminho()));
}

TEST_F(Rede, BaixaArquivoEmPastaInexistenteFalha) {
    test::PastaTemporaria pasta;
    LogGuardado log;
    // The missing subfolder is not created for the caller; the failure is logged as the file not
    // being creatable.
    EXPECT_FALSE(BaixaArquivo(Url("/arquivo.zip"), pasta.Arquivo("falta/arquivo.zip"), &log, kTemposTeste));
    ASSERT_EQ(log.linhas.size(), 1u);
    EXPECT_NE(log.linhas[0].find("não foi possível criar o arquivo"), std::string::npos) << log.linhas[0];
}

} // namespace
} // namespace sisrep
