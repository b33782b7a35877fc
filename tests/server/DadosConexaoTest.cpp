/*
 * Tests the reading of the encrypted connection settings and download addresses kept in a program
 * folder, and the command-line "configurar" that writes them. Each test makes a temporary folder,
 * runs the SISREP_CLI executable as a child process with --pasta pointing at it, and then reads
 * the result back with LeDadosConexao or LeEnderecosDownload. Exit code 0 means the options were
 * saved and 2 means the usage was refused. The refused runs are made after good ones, so the tests
 * also show that a refused call leaves the saved values as they were.
 */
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

// Builds "--pasta <folder> configurar <options...>" and keeps only the exit code; output and error
// text are dropped.
int Configura(const test::PastaTemporaria& pasta, const std::vector<std::string>& argumentos) {
    std::vector<std::string> linha{"--pasta", pasta.Pasta(), "configurar"};
    linha.insert(linha.end(), argumentos.begin(), argumentos.end());
    return test::ExecutaProcesso(SISREP_CLI, linha).codigo;
}

// Splits on whitespace so a case can be written as one string; an empty string gives no words at
// all, which is "configurar" with no options.
std::vector<std::string> Palavras(const std::string& texto) {
    std::istringstream entrada(texto);
    return {std::istream_iterator<std::string>(entrada), std::istream_iterator<std::string>()};
}

TEST(DadosConexao, SemArquivoUsaOPadraoDaDemonstracao) {
    test::PastaTemporaria pasta;
    const auto dados = LeDadosConexao(pasta.Pasta());
    // With no Conexao.ini the default values come back, and they are still encrypted like values
    // read from a file.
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
    // The host must not appear in clear text anywhere in the file, while its encrypted form must;
    // "srv1" is searched without the domain so even a partial leak fails.
    EXPECT_EQ(texto.find("srv1"), std::string::npos); // nothing readable at a glance
    EXPECT_NE(texto.find(CriptografaTexto("srv1.exemplo")), std::string::npos);
    const auto dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostA), "srv1.exemplo");
    EXPECT_EQ(DescriptografaTexto(dados.portaA), "8080");
    EXPECT_EQ(DescriptografaTexto(dados.hostB), "10.0.0.2");
    EXPECT_EQ(DescriptografaTexto(dados.portaB), "9090");
    EXPECT_EQ(DescriptografaTexto(dados.usuario), "Repres");
    // The password is left encrypted in the returned data, so it is compared against the
    // ciphertext of the same text; this only holds because CriptografaTexto gives the same output
    // for the same input.
    EXPECT_EQ(dados.senha, CriptografaTexto("S3nh@ é"));
}

TEST(DadosConexao, SemEnderecoBUsaOA) {
    test::PastaTemporaria pasta;
    // Only the A address is given, so B must come back as a copy of it, host and port.
    ASSERT_EQ(Configura(pasta, {"--host-a", "h", "--porta-a", "1", "--usuario", "u", "--senha", "s"}), 0);
    const auto dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostB), "h");
    EXPECT_EQ(DescriptografaTexto(dados.portaB), "1");
}

TEST(DadosConexao, UsoErradoEArquivoIncompleto) {
    test::PastaTemporaria pasta;
    // Each case must be refused with 2: no --senha, port 0, a port that is not a number, --host-b
    // without --porta-b, an unknown option, and an option with no value.
    for (const char* errado :
         {"--host-a h --porta-a 1 --usuario u", "--host-a h --porta-a 0 --usuario u --senha s",
          "--host-a h --porta-a x --usuario u --senha s",
          "--host-a h --porta-a 1 --host-b h2 --usuario u --senha s",
          "--host-a h --porta-a 1 --usuario u --senha s --outra 1", "--host-a"})
        EXPECT_EQ(Configura(pasta, Palavras(errado)), 2) << errado;
    // A file holding only HostA: reading it must throw instead of filling the missing fields with
    // defaults.
    std::ofstream(pasta.Arquivo("Conexao.ini")) << "[Servidor]\nHostA=" << CriptografaTexto("h") << "\n";
    EXPECT_THROW(LeDadosConexao(pasta.Pasta()), ErroSisrep);
}

TEST(DadosConexao, ConfigurarAceitaEnderecoHttpsParaOsDoisServidores) {
    test::PastaTemporaria pasta;
    ASSERT_EQ(
        Configura(pasta, {"--host-a", "https://srv1.exemplo/", "--porta-a", "8443", "--host-b",
                          "HTTPS://srv2.exemplo", "--porta-b", "443", "--usuario", "u", "--senha", "s"}),
        0);
    auto dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostA), "https://srv1.exemplo");
    EXPECT_EQ(DescriptografaTexto(dados.hostB), "https://srv2.exemplo");
    // The authorities file is certificados.pem in the same folder; Pasta() is concatenated with no
    // separator, so it already ends in one.
    EXPECT_EQ(dados.certificados, pasta.Pasta() + "certificados.pem");
    // The pictures and updates follow the server over TLS as well.
    const auto enderecos = LeEnderecosDownload(pasta.Pasta());
    // The pictures address is built from host A, port A and /downloads/, keeping the https scheme.
    EXPECT_EQ(enderecos.imagens, "https://srv1.exemplo:8443/downloads/");
    EXPECT_EQ(enderecos.certificados, pasta.Pasta() + "certificados.pem");

    // "http://" is the plain default, stored as the bare name.
    ASSERT_EQ(
        Configura(pasta, {"--host-a", "http://srv3", "--porta-a", "1", "--usuario", "u", "--senha", "s"}), 0);
    dados = LeDadosConexao(pasta.Pasta());
    EXPECT_EQ(DescriptografaTexto(dados.hostA), "srv3");
    EXPECT_EQ(DescriptografaTexto(dados.hostB), "srv3");

    // A TLS endpoint beside a plain one would let a refused certificate fall back to plain text.
    for (const char* errado : {"--host-a https://a --porta-a 1 --host-b b --porta-b 2 --usuario u --senha s",
                               "--host-a a --porta-a 1 --host-b https://b --porta-b 2 --usuario u --senha s",
                               "--host-a ftp://a --porta-a 1 --usuario u --senha s",
                               "--host-a https:// --porta-a 1 --usuario u --senha s",
                               "--host-a https://a/caminho --porta-a 1 --usuario u --senha s"})
        EXPECT_EQ(Configura(pasta, Palavras(errado)), 2) << errado;
    // After the five refused runs the srv3 configuration from the last good run is still in place.
    EXPECT_EQ(DescriptografaTexto(LeDadosConexao(pasta.Pasta()).hostA), "srv3");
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
    // Two separate runs each set part of the options; the second, which only sets the server, must
    // not erase the pictures address or key saved by the first.
    ASSERT_EQ(Configura(pasta, {"--imagens", "https://fotos.exemplo/pacotes", "--chave-publica", chave}), 0);
    ASSERT_EQ(Configura(pasta, {"--host-a", "srv1", "--porta-a", "8080", "--usuario", "u", "--senha", "s"}),
              0);
    std::ifstream arquivo(pasta.Arquivo("Conexao.ini"));
    const std::string texto((std::istreambuf_iterator<char>(arquivo)), std::istreambuf_iterator<char>());
    EXPECT_EQ(texto.find("fotos"), std::string::npos);
    // The pictures address and the public key are stored without a readable copy, just as the
    // server fields are.
    EXPECT_EQ(texto.find(chave), std::string::npos);
    enderecos = LeEnderecosDownload(pasta.Pasta());
    // A trailing slash is added to the pictures address.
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

    // Refused with 2: no options, an ftp address, a public key that is not valid, a package name
    // with ".." or a subfolder, and an option with no value.
    for (const char* errado :
         {"", "--imagens ftp://x/", "--chave-publica abc", "--pacote-atualizacao ../x.zip",
          "--pacote-atualizacao a/b.zip", "--atualizacao"})
        EXPECT_EQ(Configura(pasta, Palavras(errado)), 2) << errado;
    // None of the refused runs changed the package name saved earlier.
    EXPECT_EQ(LeEnderecosDownload(pasta.Pasta()).pacoteAtualizacao, "novo.zip");
}

} // namespace
} // namespace sisrep
