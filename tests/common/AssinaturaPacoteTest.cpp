/*
 * Checks signing a package file: a generated key pair signs the file with the secret key, and the
 * signature must verify only against the same bytes and the matching public key. The negative
 * paths cover altered, truncated and missing files, malformed or wrong-length signatures and a
 * shortened public key. Signing with the public key or signing a missing file must throw
 * ErroSisrep.
 */
#include "common/AssinaturaPacote.h"
#include "common/Erro.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sisrep {
namespace {

// Binary mode with truncation, so a rerun overwrites rather than appends and no newline
// translation changes the bytes being signed.
void Grava(const std::string& caminho, const std::string& conteudo) {
    std::ofstream(caminho, std::ios::binary | std::ios::trunc) << conteudo;
}

TEST(AssinaturaPacote, SoConfereOMesmoArquivoSobAMesmaChave) {
    test::PastaTemporaria pasta;
    const std::string pacote = pasta.Arquivo("sisrep-atualizacao.zip");
    // More than one read block, so that the signature covers the file in parts.
    std::string conteudo(200000, 'p');
    // One distinct byte deep in the file makes the content differ across read blocks.
    conteudo[150000] = 'q';
    Grava(pacote, conteudo);
    const ParChavesAssinatura chaves = GeraParChavesAssinatura();
    ASSERT_EQ(chaves.publica.size(), 64U);
    ASSERT_TRUE(ChavePublicaValida(chaves.publica));
    const std::string assinatura = AssinaArquivo(pacote, chaves.secreta);
    ASSERT_EQ(assinatura.size(), 128U);

    EXPECT_TRUE(VerificaAssinaturaArquivo(pacote, assinatura, chaves.publica));
    // Whitespace around the signature, such as a trailing CR LF from a text file, must be
    // tolerated.
    EXPECT_TRUE(VerificaAssinaturaArquivo(pacote, "  " + assinatura + "\r\n", chaves.publica));
    EXPECT_FALSE(VerificaAssinaturaArquivo(pacote, assinatura, GeraParChavesAssinatura().publica));

    std::string alterado = conteudo;
    // Only the very last byte changes, so verification must read the whole file to reject it.
    alterado[199999] = 'x';
    Grava(pasta.Arquivo("alterado.zip"), alterado);
    EXPECT_FALSE(VerificaAssinaturaArquivo(pasta.Arquivo("alterado.zip"), assinatura, chaves.publica));
    // The first 100000 bytes are unchanged, so only the length differs from the signed file.
    Grava(pasta.Arquivo("truncado.zip"), conteudo.substr(0, 100000));
    EXPECT_FALSE(VerificaAssinaturaArquivo(pasta.Arquivo("truncado.zip"), assinatura, chaves.publica));
    EXPECT_FALSE(VerificaAssinaturaArquivo(pasta.Arquivo("ausente.zip"), assinatura, chaves.publica));

    // Cases are empty, two characters short, two extra, a bad first pair, and an HTML error page;
    // EXPECT_FALSE means each must be rejected by a false result, not by throwing.
    for (const std::string& invalida : {std::string(), assinatura.substr(2), assinatura + "00",
                                        "zz" + assinatura.substr(2), std::string("<html>404</html>")})
        EXPECT_FALSE(VerificaAssinaturaArquivo(pacote, invalida, chaves.publica)) << invalida;
    EXPECT_FALSE(VerificaAssinaturaArquivo(pacote, assinatura, chaves.publica.substr(1)));
    EXPECT_FALSE(ChavePublicaValida("abc"));
    // The public key passed where the secret key belongs must throw rather than yield a signature.
    EXPECT_THROW(AssinaArquivo(pacote, chaves.publica), ErroSisrep);
    EXPECT_THROW(AssinaArquivo(pasta.Arquivo("ausente.zip"), chaves.secreta), ErroSisrep);
}

} // namespace
} // namespace sisrep
