#include "server/DadosConexao.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "support/PastaTemporaria.h"
#include "support/Processo.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace sisrep {
namespace {

int Configura(const test::PastaTemporaria& pasta, const std::vector<std::string>& argumentos) {
    std::vector<std::string> linha{"--pasta", pasta.Pasta(), "configurar"};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    return test::ExecutaProcesso(SISREP_CLI, linha).codigo;
}

std::vector<std::string> Palavras(const std::string& texto) {
    std::istringstream entrada(texto);
    return {std::istream_iterator<std::string>(entrada), std::istream_iterator<std::string>()};
}

TEST(DadosConexao, SemArquivoUsaOPadraoDaDemonstracao) {
    test::PastaTemporaria pasta;
    const auto dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostA), "127.0.0.1");
    EXPECT_EQ(DescriptografaTexto(dados.portaB), std::to_string(kPortaPadraoServidor));
    EXPECT_EQ(DescriptografaTexto(dados.usuario), kUsuarioPadraoServidor);
}

TEST(DadosConexao, ConfigurarGravaTudoCifrado) {
    test::PastaTemporaria pasta;
    ASSERT_EQ(Configura(pasta, {"--host-a", "srv1.exemplo", "--porta-a", "8080", "--host-b", "10.0.0.2",
                                "--porta-b", "9090", "--usuario", "Repres", "--senha", "S3nh@ é"}),
              0);
    std::ifstream arquivo(pasta.Arquivo("Conexao.ini"));
    const std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    EXPECT_EQ(texto.find("srv1"), std::string::npos); // nothing readable at a glance
    EXPECT_NE(texto.find(CriptografaTexto("srv1.exemplo")), std::string::npos);
    const auto dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostA), "srv1.exemplo");
    EXPECT_EQ(DescriptografaTexto(dados.portaA), "8080");
    EXPECT_EQ(DescriptografaTexto(dados.hostB), "10.0.0.2");
    EXPECT_EQ(DescriptografaTexto(dados.portaB), "9090");
    EXPECT_EQ(DescriptografaTexto(dados.usuario), "Repres");
    EXPECT_EQ(dados.senha, CriptografaTexto("S3nh@ é"));
}

TEST(DadosConexao, SemEnderecoBUsaOA) {
    test::PastaTemporaria pasta;
    ASSERT_EQ(Configura(pasta, {"--host-a", "h", "--porta-a", "1", "--usuario", "u", "--senha", "s"}), 0);
    const auto dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostB), "h");
    EXPECT_EQ(DescriptografaTexto(dados.portaB), "1");
}

TEST(DadosConexao, UsoErradoEArquivoIncompleto) {
    test::PastaTemporaria pasta;
    for (const char* errado :
         {"--host-a h --porta-a 1 --usuario u", "--host-a h --porta-a 0 --usuario u --senha s",
          "--host-a h --porta-a x --usuario u --senha s",
          "--host-a h --porta-a 1 --host-b h2 --usuario u --senha s",
          "--host-a h --porta-a 1 --usuario u --senha s --outra 1", "--host-a"})
        EXPECT_EQ(Configura(pasta, Palavras(errado)), 2) << errado;
    std::ofstream(pasta.Arquivo("Conexao.ini")) << "[Servidor]\nHostA=" << CriptografaTexto("h") << "\n";
    EXPECT_THROW(LeDadosConexao(pasta.Pasta()), ErroSisrep);
}

} // namespace
} // namespace sisrep
