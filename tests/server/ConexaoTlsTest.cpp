// The server link over TLS against the reference server in its HTTPS mode: certificates made here,
// valid around the system's time (TLS checks them against it, not against the program's clock).
#include "ArquivosDownload.h"
#include "CertificadosTls.h"
#include "ServidorDeTeste.h"
#include "common/Progresso.h"
#include "common/Rede.h"
#include "common/TCriptografa.h"
#include "orders/TransmissaoDeTeste.h"
#include "server/ConectaServidor.h"
#include "server/ErroServidor.h"
#include "server/ValidaConexaoServidor.h"
#include "support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace sisrep {
namespace {

using servidor::GeraAutoridade;
using servidor::GeraCertificadoServidor;
using servidor::ParCertificado;
using namespace std::chrono_literals;

// Made on the first call and reused for the whole test run, so every server certificate issued
// here chains to the same root and the authority key is generated only once.
const ParCertificado& Autoridade() {
    static const ParCertificado autoridade = GeraAutoridade("Autoridade de teste");
    return autoridade;
}

// Reads the file as raw bytes; if the file cannot be opened nothing is inserted and the result is
// an empty string.
std::string Le(const std::string& caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// The temporary stream is closed at the end of the statement, so the bytes are flushed to disk
// before the next line reads or serves the file; binary mode keeps the text byte for byte.
void Grava(const std::string& caminho, const std::string& texto) {
    std::ofstream(caminho, std::ios::binary) << texto;
}

// A Progresso that only collects log lines, each ended by a newline, so a test can search the
// whole text for a message and print it when an assertion fails.
class LogGravado : public Progresso {
public:
    void Log(const std::string& linha) override { texto += linha + "\n"; }
    std::string texto;
};

// One refused-certificate case: a name used as the instance suffix, a factory run inside the test
// to make the server's certificate pair, and the expected reason as a format string.
struct CasoCertificado {
    const char* nome;
    std::function<ParCertificado()> certificado;
    const char* motivo; ///< "{}" is the server's host:port
};

// Makes gtest show a failing case by its name instead of printing the bytes of the struct.
void PrintTo(const CasoCertificado& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CertificadoRecusado : public ::testing::TestWithParam<CasoCertificado> {};

// Each case checks the same reason at three levels: the failure recorded by ConectaServidor, the
// messages of ValidaConexaoServidor, and the exception of a direct call.
TEST_P(CertificadoRecusado, NaoConectaEDizPorQueEmPortugues) {
    test::ServidorDeTeste servidor(5);
    servidor.UsaTls(GetParam().certificado(), Autoridade().certificado);
    const std::string motivo =
        fmt::format(fmt::runtime(GetParam().motivo), "127.0.0.1:" + std::to_string(servidor.Porta()));

    ConexaoRest conexao;
    conexao.DefineTempos(5000, 20000);
    EXPECT_FALSE(ConectaServidor(servidor.Dados(), 1, conexao));
    EXPECT_EQ(conexao.FalhaConexaoSegura(), motivo);

    // The check every exchange runs first says it under its own line.
    test::PastaTemporaria pasta;
    Conexao local(pasta.Arquivo("local.db"), true);
    TSessaoSistema sessao;
    std::vector<std::string> mensagens;
    // Started at Nenhuma so the expectation below proves the call itself wrote Conexao.
    FalhaValidacao falha = FalhaValidacao::Nenhuma;
    EXPECT_FALSE(
        ValidaConexaoServidor(local, servidor.Dados(), conexao, sessao, &mensagens, nullptr, &falha));
    EXPECT_EQ(falha, FalhaValidacao::Conexao);
    // The general failure line comes first and the TLS reason second, wrapped as "Conexão segura
    // recusada: <motivo>." with the final period.
    EXPECT_EQ(mensagens, (std::vector<std::string>{"Falha na conexão ao servidor. Tente novamente",
                                                   "Conexão segura recusada: " + motivo + "."}));

    // A call made anyway fails with the same reason.
    conexao.DefineServidor("https://127.0.0.1", servidor.Porta());
    // If TestaConexao returns, ADD_FAILURE records it and the test goes on; only ErroServidor is
    // caught, so any other exception type fails the test through gtest.
    try {
        conexao.TestaConexao();
        ADD_FAILURE() << "a conexão foi aceita";
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(std::string(erro.what()), "Conexão segura recusada: " + motivo + ".");
    }
}

// The last lambda names each instance after caso.nome, e.g. the expired case runs as
// Tls/CertificadoRecusado.NaoConectaEDizPorQueEmPortugues/Vencido.
INSTANTIATE_TEST_SUITE_P(
    Tls, CertificadoRecusado,
    ::testing::Values(
        CasoCertificado{
            "Vencido",
            [] {
                // Valid from 48 hours to 24 hours before now, with both names correct, so expiry
                // is the only fault.
                return GeraCertificadoServidor(Autoridade(), {"127.0.0.1", "localhost"}, -48h, -24h);
            },
            "o certificado do servidor {} está vencido"},
        CasoCertificado{
            "AindaNaoValido",
            [] {
                // Valid from tomorrow until the day after, so the only fault is that it has not
                // started yet.
                return GeraCertificadoServidor(Autoridade(), {"127.0.0.1", "localhost"}, 24h, 48h);
            },
            "o certificado do servidor {} ainda não é válido (confira a data do computador)"},
        CasoCertificado{
            "AutoridadeDesconhecida",
            [] {
                // Right names and dates, but issued by a second authority that the client is never
                // given.
                return GeraCertificadoServidor(GeraAutoridade("Outra autoridade"),
                                               {"127.0.0.1", "localhost"});
            },
            "o certificado do servidor {} não foi emitido por uma autoridade confiável (a autoridade "
            "da distribuidora vai no arquivo certificados.pem da pasta do sistema)"},
        CasoCertificado{
            "AutoassinadoDoServidor", [] { return GeraAutoridade("127.0.0.1"); },
            "o certificado do servidor {} não foi emitido por uma autoridade confiável (a autoridade "
            "da distribuidora vai no arquivo certificados.pem da pasta do sistema)"},
        CasoCertificado{"OutroNome",
                        [] { return GeraCertificadoServidor(Autoridade(), {"outro.exemplo.com.br"}); },
                        "o certificado apresentado não pertence ao servidor {}"}),
    [](const auto& caso) { return std::string(caso.param.nome); });

// The accepted case, then the same server refused twice by changing only the client's authorities.
TEST(ConexaoTls, CertificadoBomConectaENaoCaiParaTextoClaro) {
    test::ServidorDeTeste servidor(5);
    servidor.UsaTls();
    ConexaoRest conexao;
    conexao.DefineTempos(5000, 20000);
    ASSERT_TRUE(ConectaServidor(servidor.Dados(), 1, conexao));
    // Segura() must be true after the connection, so the link stayed on TLS rather than falling
    // back to plain text.
    EXPECT_TRUE(conexao.Segura());
    EXPECT_EQ(ServidorPreferidoApos(conexao, servidor.Dados().hostA), 1);
    // A successful connection leaves no TLS failure recorded.
    EXPECT_TRUE(conexao.FalhaConexaoSegura().empty());

    // Without the program folder's authority the same server is refused: the system's own
    // authorities are used, not a trust-everything default.
    DadosConexao semAutoridade = servidor.Dados();
    // An empty path leaves the client with only the system's authorities, which do not include the
    // one generated here.
    semAutoridade.certificados.clear();
    EXPECT_FALSE(ConectaServidor(semAutoridade, 1, conexao));
    // Searched as a substring so the host and port need not be rebuilt for this message.
    EXPECT_NE(conexao.FalhaConexaoSegura().find("autoridade confiável"), std::string::npos);

    // An unreadable authorities file refuses as well, and says which file.
    test::PastaTemporaria pasta;
    DadosConexao arquivoRuim = servidor.Dados();
    arquivoRuim.certificados = pasta.Arquivo("certificados.pem");
    // The file exists but holds no PEM data, so the expected reason names the file rather than the
    // certificate.
    Grava(arquivoRuim.certificados, "isto não é um certificado\n");
    EXPECT_FALSE(ConectaServidor(arquivoRuim, 1, conexao));
    EXPECT_EQ(conexao.FalhaConexaoSegura(),
              "não foi possível ler as autoridades certificadoras do arquivo " + arquivoRuim.certificados);
}

TEST(ConexaoTls, EnderecoHttpsNumServidorSemTlsERecusado) {
    test::ServidorDeTeste servidor(5); // plain HTTP
    DadosConexao dados = servidor.Dados();
    // Both addresses get the https scheme, encrypted as all stored host fields are, while this
    // server answers plain HTTP, so the handshake itself fails.
    dados.hostA = dados.hostB = CriptografaTexto("https://127.0.0.1");
    ConexaoRest conexao;
    conexao.DefineTempos(5000, 20000);
    EXPECT_FALSE(ConectaServidor(dados, 1, conexao));
    EXPECT_EQ(conexao.FalhaConexaoSegura(),
              fmt::format("o servidor 127.0.0.1:{} recusou a conexão segura (TLS 1.2 ou mais recente)",
                          servidor.Porta()));
}

TEST(DownloadTls, BaixaComAutoridadeDaPastaERecusaSemEla) {
    test::ServidorDeTeste servidor(5);
    servidor.UsaTls();
    test::PastaTemporaria origem;
    Grava(origem.Arquivo("pacote.zip"), "conteúdo do pacote");
    servidor::ArquivosDownload arquivos(origem.Pasta());
    // Files in the origin folder are served under /downloads/, which the address below uses.
    servidor.Http().ServeArquivos(arquivos);
    const std::string endereco = fmt::format("https://127.0.0.1:{}/downloads/pacote.zip", servidor.Porta());

    test::PastaTemporaria destino;
    LogGravado log;
    // The authorities file from the server's data is passed so the download trusts the generated
    // authority; the log is printed if it fails.
    ASSERT_TRUE(BaixaArquivo(endereco, destino.Arquivo("novo.zip"), &log, kTemposDownload,
                             servidor.Dados().certificados))
        << log.texto;
    EXPECT_EQ(Le(destino.Arquivo("novo.zip")), "conteúdo do pacote");

    // Without that authority: refused with the reason, the file already there untouched.
    Grava(destino.Arquivo("antigo.zip"), "pacote anterior");
    // An empty authorities path refuses the server, and the file already at the destination must
    // keep its old content, so a refused download must not truncate or replace it.
    EXPECT_FALSE(BaixaArquivo(endereco, destino.Arquivo("antigo.zip"), &log, kTemposDownload, {}));
    EXPECT_NE(
        log.texto.find(fmt::format("Não foi possível baixar {}: o certificado do servidor 127.0.0.1:{} não "
                                   "foi emitido por uma autoridade confiável",
                                   endereco, servidor.Porta())),
        std::string::npos)
        << log.texto;
    EXPECT_EQ(Le(destino.Arquivo("antigo.zip")), "pacote anterior");
}

TEST(DownloadTls, RedirecionamentoParaHttpERecusado) {
    // A plain server with the file, and a TLS one that sends the download there.
    httplib::Server claro;
    // Atomic because the handler runs on the server's thread while the test reads the count on its
    // own.
    std::atomic<int> pedidosClaros{0};
    claro.Get("/pacote.zip", [&](const httplib::Request&, httplib::Response& resposta) {
        ++pedidosClaros;
        resposta.set_content("em texto claro", "application/zip");
    });
    // Binding first gives the port before any request is made, and listen_after_bind on a thread
    // then serves on that socket.
    const int portaClara = claro.bind_to_any_port("127.0.0.1");
    std::thread linhaClara([&] { claro.listen_after_bind(); });

    test::PastaTemporaria pasta;
    const auto certificado = GeraCertificadoServidor(Autoridade(), {"127.0.0.1"});
    Grava(pasta.Arquivo("servidor.pem"), certificado.certificado);
    Grava(pasta.Arquivo("servidor.chave"), certificado.chave);
    Grava(pasta.Arquivo("certificados.pem"), Autoridade().certificado);
    // httplib::SSLServer takes the certificate and key as file paths, hence the files written just
    // above.
    httplib::SSLServer seguro(pasta.Arquivo("servidor.pem").c_str(), pasta.Arquivo("servidor.chave").c_str());
    seguro.Get("/pacote.zip", [&](const httplib::Request&, httplib::Response& resposta) {
        // Every request to the TLS server is redirected to the plain server's port.
        resposta.set_redirect(fmt::format("http://127.0.0.1:{}/pacote.zip", portaClara));
    });
    const int portaSegura = seguro.bind_to_any_port("127.0.0.1");
    std::thread linhaSegura([&] { seguro.listen_after_bind(); });

    LogGravado log;
    EXPECT_FALSE(BaixaArquivo(fmt::format("https://127.0.0.1:{}/pacote.zip", portaSegura),
                              pasta.Arquivo("baixado"), &log, kTemposDownload,
                              pasta.Arquivo("certificados.pem")));
    EXPECT_NE(log.texto.find("o servidor levou a conexão segura para um endereço sem TLS"), std::string::npos)
        << log.texto;
    // No request reached the plain server and no file was written, so the redirect was refused
    // before it was followed.
    EXPECT_EQ(pedidosClaros.load(), 0);
    EXPECT_FALSE(std::filesystem::exists(pasta.Arquivo("baixado")));

    // Both servers are stopped before the joins, since the listening threads only return once stop
    // is called.
    seguro.stop();
    claro.stop();
    linhaSegura.join();
    linhaClara.join();
}

// The synchronisation run and an order's transmission, whole, over TLS.
class TransmissaoTlsTeste : public test::TransmissaoTeste {
protected:
    void SetUp() override {
        // UsaTls must come before the base SetUp, because that SetUp already synchronises; in the
        // other order the first run would go over plain HTTP.
        servidor.UsaTls();
        test::TransmissaoTeste::SetUp(); // synchronises
    }
};

TEST_F(TransmissaoTlsTeste, SincronizaETransmiteSobreTls) {
    // The stored host A carries the https scheme, so the synchronisation and the transmission
    // below went over TLS.
    ASSERT_EQ(DescriptografaTexto(Dados().hostA), "https://127.0.0.1");
    EXPECT_FALSE(Carimbo().empty());
    EXPECT_GT(Conta("SELECT COUNT(*) FROM TB_PRODUTO"), 0);
    EXPECT_GT(Conta("SELECT COUNT(*) FROM TB_CLIENTE"), 0);

    const auto r = Transmite();
    ASSERT_TRUE(r.TransmitiuPedido) << r.MensagemErro;
    EXPECT_EQ(StatusPedido(), "Transmitido|" + std::to_string(r.Numero));
    // Exactly one order with the transmitted number now exists in the server's database.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS WHERE PD_NUMPED = " + std::to_string(r.Numero)), 1);

    // The server speaks TLS only: the same port in plain http gets no answer it can use.
    ConexaoRest claro;
    // A bare host with no scheme means plain HTTP to the TLS-only port, which must end in
    // ErroServidor.
    claro.DefineServidor("127.0.0.1", servidor.Porta());
    claro.DefineCredenciais(test::ServidorDeTeste::kUsuario, test::ServidorDeTeste::kSenha);
    claro.DefineTempos(5000, 5000);
    EXPECT_THROW(claro.TestaConexao(), ErroServidor);
}

class SincronizacaoTlsTeste : public test::SincronizacaoTeste {};

TEST_F(SincronizacaoTlsTeste, CertificadoVencidoFalhaComMotivoNoRegistro) {
    // The server gets a certificate that expired yesterday before the run starts.
    servidor.UsaTls(GeraCertificadoServidor(Autoridade(), {"127.0.0.1"}, -48h, -24h),
                    Autoridade().certificado);
    // The stamp is taken before the run so the last check proves a failed run leaves it unchanged.
    const auto carimbo = Carimbo();
    const auto resultado = Executa();
    EXPECT_FALSE(resultado.sucesso);
    EXPECT_TRUE(progresso.Tem("Falha na conexão ao servidor. Tente novamente")) << progresso.Texto();
    EXPECT_TRUE(progresso.Tem(fmt::format(
        "Conexão segura recusada: o certificado do servidor 127.0.0.1:{} está vencido.", servidor.Porta())))
        << progresso.Texto();
    EXPECT_EQ(Carimbo(), carimbo);
}

} // namespace
} // namespace sisrep
