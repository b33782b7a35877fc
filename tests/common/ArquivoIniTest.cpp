/*
 * Exercises ArquivoIni over a temporary folder: reads with defaults when no file exists, without
 * creating one; case-insensitive matching of the file name, sections and keys in a CRLF file;
 * logical values read from numbers; writes that keep the other keys and reuse the existing file;
 * and CorrigeNomeArquivoRepresentante renaming a misspelled file only when the correct one is
 * absent.
 */
#include "common/ArquivoIni.h"
#include "common/Configuracoes.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace sisrep {
namespace {

// Writes in text mode, so the "\r\n" in the content reaches the file as written.
void Escreve(const std::string& caminho, const std::string& conteudo) {
    std::ofstream(caminho) << conteudo;
}

TEST(ArquivoIni, SemArquivoValemOsPadroes) {
    test::PastaTemporaria pasta;
    const ArquivoIni ini(pasta.Pasta() + kArquivoRepresentante);
    EXPECT_EQ(ini.LeTexto("MONTAGEM PROMOCAO", "CONTATO"), "");
    EXPECT_EQ(ini.LeInteiro("MONTAGEM PROMOCAO", "ORDEM", 0), 0);
    EXPECT_EQ(ini.LeInteiro("LISTA_PRECOS", "TIPO_LISTA", 0), 0);
    EXPECT_TRUE(ini.LeLogico("LISTA_PRECOS", "SAIR_PRECO", true));
    // With no file, the import options give ".-/\\" as the removed characters and a key of 0.
    const auto opcoes = LeOpcoesImportacao(pasta.Pasta(), kArquivoRepresentante);
    EXPECT_EQ(opcoes.CaracteresRemovidos(), ".-/\\");
    EXPECT_EQ(opcoes.chave, 0);
    EXPECT_FALSE(std::filesystem::exists(pasta.Arquivo(kArquivoRepresentante))) << "ler não cria o arquivo";
}

TEST(ArquivoIni, FormatoWindowsNomesSemDiferencaDeCaixa) {
    test::PastaTemporaria pasta;
    Escreve(pasta.Arquivo("REPRESENTANTE.ini"),
            "[Montagem Promocao]\r\ncontato=Fone (11) 5555-1234\r\nORDEM=3\r\n"
            "[IMPORTACAO]\r\nPONTO=2\r\nTRACO=0\r\nBARRAS=sim\r\nCHAVE=1\r\n");
    // The file on disk is "REPRESENTANTE.ini" and the section is "[Montagem Promocao]", yet both
    // are found through the canonical name and an upper-case section.
    ArquivoIni ini(pasta.Pasta() + kArquivoRepresentante);
    EXPECT_EQ(ini.Caminho(), pasta.Arquivo("REPRESENTANTE.ini"));
    EXPECT_EQ(ini.LeTexto("MONTAGEM PROMOCAO", "CONTATO"), "Fone (11) 5555-1234");
    EXPECT_EQ(ini.LeInteiro("MONTAGEM PROMOCAO", "ORDEM", 0), 3);
    // LeLogico treats any non-zero number as true and 0 as false, and gives back the passed
    // default for text such as "sim".
    EXPECT_TRUE(ini.LeLogico("IMPORTACAO", "PONTO", false)) << "\"2\" é verdadeiro";
    EXPECT_FALSE(ini.LeLogico("IMPORTACAO", "TRACO", true));
    EXPECT_TRUE(ini.LeLogico("IMPORTACAO", "BARRAS", true)) << "texto que não é número dá o padrão";
    EXPECT_FALSE(ini.LeLogico("IMPORTACAO", "BARRAS", false));

    ini.GravaLogico("LISTA_PRECOS", "SAIR_PRECO", false);
    ini.GravaInteiro("LISTA_PRECOS", "TIPO_LISTA", 2);
    ini.GravaTexto("MONTAGEM PROMOCAO", "CONTATO", "Ana – vendas");
    const ArquivoIni relido(pasta.Pasta() + "representante.INI");
    EXPECT_FALSE(relido.LeLogico("LISTA_PRECOS", "SAIR_PRECO", true));
    // A false logical value is stored as the text "0".
    EXPECT_EQ(relido.LeTexto("LISTA_PRECOS", "SAIR_PRECO"), "0");
    EXPECT_EQ(relido.LeInteiro("LISTA_PRECOS", "TIPO_LISTA", 0), 2);
    EXPECT_EQ(relido.LeTexto("MONTAGEM PROMOCAO", "CONTATO"), "Ana – vendas");
    EXPECT_EQ(relido.LeInteiro("IMPORTACAO", "CHAVE", 0), 1) << "gravar preserva as outras chaves";
    // Exactly one entry remains: writes go into the existing differently-cased file, with no
    // second file and no leftover temporary.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta.Caminho()), {}), 1) << "um só arquivo";
}

TEST(ArquivoIni, CorrigeNomeDoArquivoAntigo) {
    test::PastaTemporaria pasta;
    Escreve(pasta.Arquivo("Represenante.Ini"), "[LISTA_PRECOS]\nTIPO_LISTA=1\n");
    // Only the misspelled file exists here, so it is renamed to kArquivoRepresentante and the call
    // returns true.
    EXPECT_TRUE(CorrigeNomeArquivoRepresentante(pasta.Pasta()));
    EXPECT_TRUE(std::filesystem::exists(pasta.Arquivo(kArquivoRepresentante)));
    EXPECT_EQ(ArquivoIni(pasta.Pasta() + kArquivoRepresentante).LeInteiro("LISTA_PRECOS", "TIPO_LISTA", 0),
              1);

    // With both present, the misspelled one is left alone and never read.
    Escreve(pasta.Arquivo("Represenante.Ini"), "[LISTA_PRECOS]\nTIPO_LISTA=9\n");
    // The correct file already exists, so the call returns false, the misspelled file stays, and
    // its 9 is never read: the value remains 1.
    EXPECT_FALSE(CorrigeNomeArquivoRepresentante(pasta.Pasta()));
    EXPECT_TRUE(std::filesystem::exists(pasta.Arquivo("Represenante.Ini")));
    EXPECT_EQ(ArquivoIni(pasta.Pasta() + kArquivoRepresentante).LeInteiro("LISTA_PRECOS", "TIPO_LISTA", 0),
              1);
}

} // namespace
} // namespace sisrep
