/*
 * Checks LeLinhasArquivoImportacao, which turns an import file's raw bytes into lines whatever the
 * line breaks and encoding, and refuses binary, missing or directory paths with ErroSisrep. Each
 * encoding case overwrites the same temporary file through Grava before it is read. The last test
 * checks how TextoErroImportacao fits a code and a reason into kTamanhoErroImportacao characters,
 * and how NomeArquivoImportacao takes a file name from a path.
 */
#include "common/ArquivoImportacao.h"
#include "common/Erro.h"
#include "common/Utf8.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace sisrep {
namespace {

// Writes in binary mode so that CR and LF bytes reach the file untranslated. A file already at
// that name is overwritten, and its path is returned.
std::string Grava(const test::PastaTemporaria& pasta, const std::string& nome, const std::string& bytes) {
    const std::string caminho = pasta.Arquivo(nome);
    std::ofstream(caminho, std::ios::binary) << bytes;
    return caminho;
}

using Linhas = std::vector<std::string>;

TEST(ArquivoImportacao, LinhasEmQualquerQuebraEPaginaDoWindows) {
    test::PastaTemporaria pasta;
    struct Caso {
        const char* nome;
        std::string bytes;
        Linhas esperado;
    };
    // Cases cover CRLF, lone LF and lone CR; a final break that adds no empty line; blank and
    // space-only lines kept; Windows-1252 bytes turned into UTF-8; a UTF-8 mark dropped; and an
    // empty file giving no lines.
    const std::vector<Caso> casos = {
        {"crlf e última sem quebra", "A;1\r\nB;2\r\nC;3", {"A;1", "B;2", "C;3"}},
        {"lf, cr e a última quebra não conta", "A;1\nB;2\rC;3\n", {"A;1", "B;2", "C;3"}},
        {"linhas vazias contam", "A;1\r\n\r\n  \r\nB;2\r\n", {"A;1", "", "  ", "B;2"}},
        {"Windows-1252: Ç, ã, º e o euro",
         "CAL\xc7"
         "ADO;1\r\nJO\xc3O;\x80\xba",
         {"CALÇADO;1", "JO\xc3\x83O;€º"}},
        {"UTF-8 com marca",
         "\xEF\xBB\xBF"
         "AÇO;2\n",
         {"AÇO;2"}},
        {"UTF-8 sem marca", "PEÇA;3\n", {"PEÇA;3"}},
        {"vazio", "", {}},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(LeLinhasArquivoImportacao(Grava(pasta, "arquivo.txt", caso.bytes)), caso.esperado)
            << caso.nome;
}

TEST(ArquivoImportacao, RecusaOQueNaoEhTextoOuNaoSeLe) {
    test::PastaTemporaria pasta;
    // The length 16 is passed explicitly because the literal contains NUL bytes, and without it
    // the string would end at the first NUL.
    const std::string binario = Grava(pasta, "foto.txt", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    try {
        LeLinhasArquivoImportacao(binario);
        FAIL() << "um arquivo binário foi lido";
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "O arquivo foto.txt não é um arquivo de texto.");
    }
    EXPECT_THROW(LeLinhasArquivoImportacao(pasta.Arquivo("nao-existe.txt")), ErroSisrep);
    EXPECT_THROW(LeLinhasArquivoImportacao(pasta.Pasta()), ErroSisrep) << "uma pasta não é um arquivo";
}

TEST(ArquivoImportacao, TextoDoErroCabeEm90Caracteres) {
    EXPECT_EQ(TextoErroImportacao("AB12", "Produto duplicado na Linha : 7"),
              "(AB12) Produto duplicado na Linha : 7");
    // A 40-character code forces shortening. The result is exactly kTamanhoErroImportacao
    // characters, the code is cut and ends in "...", and the reason survives whole.
    const std::string longo(40, 'X');
    const std::string texto =
        TextoErroImportacao(longo, "Tamanho do código, quantidade ou número do item inválido");
    EXPECT_EQ(TamanhoCaracteres(texto), kTamanhoErroImportacao);
    EXPECT_NE(texto.find("...) Tamanho do código, quantidade ou número do item inválido"), std::string::npos)
        << "o motivo aparece inteiro: " << texto;
    EXPECT_EQ(NomeArquivoImportacao("/home/ana/listas/itens do cliente.txt"), "itens do cliente.txt");
}

} // namespace
} // namespace sisrep
