#include "server/DadosConexao.h"
#include "common/AssinaturaPacote.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "server/EnderecosDownload.h"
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

TEST(EnderecosDownload, SeguemOServidorAteSeremConfigurados) {
    test::PastaTemporaria pasta;
    auto enderecos = LeEnderecosDownload(pasta.Pasta());
    const std::string padrao = "http://127.0.0.1:" + std::to_string(kPortaPadraoServidor) + "/downloads/";
    EXPECT_EQ(enderecos.imagens, padrao);
    EXPECT_EQ(enderecos.atualizacao, padrao);
    EXPECT_EQ(enderecos.atualizacaoAlternativa, padrao);
    EXPECT_EQ(enderecos.pacoteAtualizacao, kPacoteAtualizacaoPadrao);
    EXPECT_EQ(enderecos.chavePublica, "");

    const std::string chave = GeraParChavesAssinatura().publica;
    ASSERT_EQ(Configura(pasta, {"--imagens", "https://fotos.exemplo/pacotes", "--chave-publica", chave}), 0);
    ASSERT_EQ(Configura(pasta, {"--host-a", "srv1", "--porta-a", "8080", "--usuario", "u", "--senha", "s"}),
              0);
    std::ifstream arquivo(pasta.Arquivo("Conexao.ini"));
    const std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    EXPECT_EQ(texto.find("fotos"), std::string::npos);
    EXPECT_EQ(texto.find(chave), std::string::npos);
    enderecos = LeEnderecosDownload(pasta.Pasta());
    EXPECT_EQ(enderecos.imagens, "https://fotos.exemplo/pacotes/");
    EXPECT_EQ(enderecos.chavePublica, chave);
    // Never configured: it follows the server configured afterwards.
    EXPECT_EQ(enderecos.atualizacao, "http://srv1:8080/downloads/");

    ASSERT_EQ(Configura(pasta, {"--atualizacao", "http://a.exemplo/", "--atualizacao-alternativa",
                                "http://b.exemplo/", "--pacote-atualizacao", "novo.zip"}),
              0);
    enderecos = LeEnderecosDownload(pasta.Pasta());
    EXPECT_EQ(enderecos.atualizacao, "http://a.exemplo/");
    EXPECT_EQ(enderecos.atualizacaoAlternativa, "http://b.exemplo/");
    EXPECT_EQ(enderecos.pacoteAtualizacao, "novo.zip");
    EXPECT_EQ(enderecos.imagens, "https://fotos.exemplo/pacotes/");
    EXPECT_EQ(DescriptografaTexto(LeDadosConexao(pasta.Pasta()).hostA), "srv1");

    for (const char* errado :
         {"", "--imagens ftp://x/", "--chave-publica abc", "--pacote-atualizacao ../x.zip",
          "--pacote-atualizacao a/b.zip", "--atualizacao"})
        EXPECT_EQ(Configura(pasta, Palavras(errado)), 2) << errado;
    EXPECT_EQ(LeEnderecosDownload(pasta.Pasta()).pacoteAtualizacao, "novo.zip");
}

} // namespace
} // namespace sisrep
