/*
 * Checks the system helpers. TemRotaPadrao reads the IPv4 and IPv6 route tables for a default
 * route on an active interface. Other checks cover the SISREP_OFFLINE switch, the machine and user
 * identity, and ExecutaPrograma. ExecutaPrograma runs a program without a shell, with optional
 * input and output files and a time limit. VariavelAmbiente sets a variable for one scope and
 * restores or removes it when the scope ends.
 */
#include "common/Sistema.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <set>

namespace sisrep {
namespace {

/// Sets an environment variable for one test and puts the old value back.
class VariavelAmbiente {
public:
    VariavelAmbiente(const char* nome, const char* valor) : m_nome(nome) {
        // The old value is copied into a string before setenv, since the pointer getenv returned
        // may not survive the change.
        if (const char* antigo = std::getenv(nome))
            m_antigo = antigo;
        ::setenv(nome, valor, 1);
    }
    ~VariavelAmbiente() {
        if (m_antigo)
            ::setenv(m_nome, m_antigo->c_str(), 1);
        else
            ::unsetenv(m_nome);
    }

private:
    // Only the caller's pointer is kept, so the name must outlive the object; the string literals
    // used here do.
    const char* m_nome;
    std::optional<std::string> m_antigo;
};

// Every IPv4 case except the empty one begins with this header row.
constexpr const char* kTituloIpv4 =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

struct CasoRota {
    const char* nome;
    std::string ipv4;
    std::string ipv6;
    bool esperado;
};

// ctest shows the case by its name instead of its bytes.
void PrintTo(const CasoRota& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class RotaPadrao : public testing::TestWithParam<CasoRota> {};

TEST_P(RotaPadrao, LeATabelaDoSistema) {
    const std::set<std::string> ativas{"eth0", "wlan0"};
    // Only eth0 and wlan0 count as active; any other name, such as eth1 or lo, is treated as
    // inactive.
    const auto interfaceAtiva = [&](const std::string& nome) { return ativas.count(nome) > 0; };
    EXPECT_EQ(TemRotaPadrao(GetParam().ipv4, GetParam().ipv6, interfaceAtiva), GetParam().esperado);
}

// The cases change one thing at a time. RotaDesativada is the first case's default row with only
// its Flags column changed. SoARedeLocal keeps just the first case's other row. So each false
// result tests a single rule.
INSTANTIATE_TEST_SUITE_P(
    Casos, RotaPadrao,
    testing::Values(
        CasoRota{"PadraoNaInterfaceAtiva",
                 std::string(kTituloIpv4) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n"
                                            "eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
                 "", true},
        CasoRota{"PadraoNaInterfaceParada",
                 std::string(kTituloIpv4) + "eth1\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\t0\t0\t0\n",
                 "", false},
        CasoRota{"SoARedeLocal",
                 std::string(kTituloIpv4) + "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n",
                 "", false},
        CasoRota{"RotaDesativada",
                 std::string(kTituloIpv4) + "eth0\t00000000\t010200C0\t0002\t0\t0\t0\t00000000\t0\t0\t0\n",
                 "", false},
        CasoRota{"SoIpv6", kTituloIpv4,
                 "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                 "fd000000000000000000000000000001 00000400 00000002 00000000 00000003     wlan0\n",
                 true},
        CasoRota{"Ipv6InalcancavelNoLoopback", kTituloIpv4,
                 "00000000000000000000000000000000 00 00000000000000000000000000000000 00 "
                 "00000000000000000000000000000000 ffffffff 00000001 00000000 00200200       lo\n",
                 false},
        CasoRota{"TabelasVazias", "", "", false}),
    [](const testing::TestParamInfo<CasoRota>& parametro) { return std::string(parametro.param.nome); });

TEST(Sistema, ConectadoInternetObedeceSisrepOffline) {
    {
        VariavelAmbiente offline("SISREP_OFFLINE", "1");
        // SISREP_OFFLINE set to "1" must report offline, and "0" must report connected.
        EXPECT_FALSE(ConectadoInternet());
    }
    {
        VariavelAmbiente offline("SISREP_OFFLINE", "0");
        EXPECT_TRUE(ConectadoInternet());
    }
}

TEST(Sistema, IdentidadeDaMaquina) {
    char nome[256] = {};
    ASSERT_EQ(::gethostname(nome, sizeof nome - 1), 0);
    // The expected computer name is the host name cut to 16 characters.
    EXPECT_EQ(NomeComputador(), std::string(nome).substr(0, 16));

    const passwd* usuario = ::getpwuid(::geteuid());
    ASSERT_NE(usuario, nullptr);
    EXPECT_EQ(UsuarioWindows(), usuario->pw_name);

    {
        VariavelAmbiente dominio("USERDOMAIN", "DISTRIBUIDORA-AUTOPEÇAS-SÃO-PAULO-MATRIZ");
        // The value is cut at 30 characters, not bytes, so the multi-byte Ç and Ã are never split
        // in half.
        EXPECT_EQ(DominioUsuario(), "DISTRIBUIDORA-AUTOPEÇAS-SÃO-PA") << "30 caracteres, sem partir o Ç";
    }
    EXPECT_EQ(IpLocalMaquina(), "");
}

TEST(Sistema, ExecutaProgramaSemInterpretadorDeComandos) {
    test::PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("saída com espaço.txt");
    // Blanks, quotes and a semicolon reach the program as they are: nothing parses them.
    const auto resultado = ExecutaPrograma(
        {"/bin/sh", "-c", "printf '%s|' \"$@\"; echo erro >&2; exit 3", "sh", "a b", "'c'; rm -rf x"});
    EXPECT_TRUE(resultado.iniciado);
    EXPECT_EQ(resultado.codigoSaida, 3);
    // printf '%s|' prints each argument followed by a bar. "sh" fills $0, so only the two
    // arguments after it appear. The stderr text and exit code 3 come back separately.
    EXPECT_EQ(resultado.Saida, "a b|'c'; rm -rf x|");
    EXPECT_EQ(resultado.Erros, "erro\n");

    const std::string entrada = pasta.Arquivo("entrada.sql");
    std::ofstream(entrada) << "SELECT 1;\n";
    const auto redirecionado =
        ExecutaPrograma({"/bin/sh", "-c", "cat; echo fim"}, std::chrono::minutes(1), entrada, arquivo);
    EXPECT_EQ(redirecionado.codigoSaida, 0);
    std::ifstream gravado(arquivo);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(gravado), {}), "SELECT 1;\nfim\n");

    const auto ausente = ExecutaPrograma({pasta.Arquivo("não existe")});
    // A program that cannot start is reported through iniciado and an Erro message, not through an
    // exit code.
    EXPECT_FALSE(ausente.iniciado);
    EXPECT_NE(ausente.Erro.find("Não foi possível executar"), std::string::npos);
}

TEST(Sistema, ExecutaProgramaEncerraQuemPassaDoLimite) {
    const auto inicio = std::chrono::steady_clock::now();
    // The grandchild keeps the output pipe open: it has to be ended with its group.
    const auto resultado =
        ExecutaPrograma({"/bin/sh", "-c", "sleep 60 & sleep 60"}, std::chrono::milliseconds(300));
    // With a 300 ms limit the call must return well within 20 s, although both sleeps last 60 s.
    EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
    EXPECT_TRUE(resultado.iniciado);
    EXPECT_TRUE(resultado.tempoEsgotado);
    // When the limit ends the program, codigoSaida must test false.
    EXPECT_FALSE(resultado.codigoSaida);
}

} // namespace
} // namespace sisrep
