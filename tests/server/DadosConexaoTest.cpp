#include "server/DadosConexao.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace sisrep {
namespace {

int Configura(const test::PastaTemporaria& pasta, const std::string& argumentos) {
    const std::string linha = std::string("'") + SISREP_CLI + "' --pasta '" + pasta.Pasta() +
                              "' configurar " + argumentos + " >/dev/null 2>&1";
    const int estado = std::system(linha.c_str());
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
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
    ASSERT_EQ(Configura(pasta, "--host-a srv1.exemplo --porta-a 8080 --host-b 10.0.0.2 --porta-b 9090 "
                               "--usuario Repres --senha 'S3nh@ é'"),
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
    ASSERT_EQ(Configura(pasta, "--host-a h --porta-a 1 --usuario u --senha s"), 0);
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
        EXPECT_EQ(Configura(pasta, errado), 2) << errado;
    std::ofstream(pasta.Arquivo("Conexao.ini")) << "[Servidor]\nHostA=" << CriptografaTexto("h") << "\n";
    EXPECT_THROW(LeDadosConexao(pasta.Pasta()), ErroSisrep);
}

} // namespace
} // namespace sisrep
