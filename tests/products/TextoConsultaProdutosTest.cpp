/*
 * Golden-file test. It builds every product query text and compares it byte for byte with its
 * reference file under the fixtures folder. When SISREP_ATUALIZA_REFERENCIAS is defined, each
 * reference is first rewritten with the current text, so the comparison passes and the new files
 * carry the change.
 */
#include "products/TextoConsultaProdutos.h"
#include "products/CondicaoProdutos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace sisrep {
namespace {

std::string LeArquivo(const std::string& caminho) {
    // Binary mode keeps line ends as they are. A missing file reads as an empty string, so the
    // comparison fails instead of throwing.
    std::ifstream arquivo(caminho, std::ios::binary);
    std::ostringstream texto;
    texto << arquivo.rdbuf();
    return texto.str();
}

// Several fields, and the promotion flag, are set so the condition has several parts to render.
FiltroProdutos FiltroComVariosCampos() {
    FiltroProdutos filtro;
    filtro.Codigo = "12";
    filtro.Descricao = "FILTRO AR";
    filtro.Grupo = "FREIOS";
    filtro.Promocao = true;
    return filtro;
}

// Every text of the product query the program runs, byte for byte as reviewed in tests/fixtures/consultas:
// a change of one part must show here and nowhere else.
TEST(TextoConsultaProdutos, TextosDeReferencia) {
    const CondicaoProdutos condicao(FiltroComVariosCampos());
    // If both forms were equal, the two fixtures built from them would check the same text.
    ASSERT_NE(condicao.Literal(), condicao.ComIndices());
    struct Caso {
        const char* arquivo;
        std::string texto;
    };
    const std::vector<Caso> casos = {
        {"qrProdutos-armazenado.sql", TextoQrProdutosArmazenado()},
        {"qrProdutos.sql", TextoQrProdutos()},
        {"qrSimilar.sql", TextoQrSimilar()},
        {"qrProdutos-busca.sql", TextoQrProdutos(condicao.Literal())},
        {"qrProdutos-indices.sql", TextoQrProdutos(condicao.ComIndices(), "ORDER BY +TB_PRODUTO.CODIGO")},
    };
    for (const Caso& caso : casos) {
        const std::string referencia = std::string(SISREP_FIXTURES "/consultas/") + caso.arquivo;
        // Any defined value of the variable turns on rewriting.
        if (std::getenv("SISREP_ATUALIZA_REFERENCIAS"))
            std::ofstream(referencia, std::ios::binary) << caso.texto;
        EXPECT_EQ(caso.texto, LeArquivo(referencia))
            << caso.arquivo << ": revise a diferença e, se correta, rode com SISREP_ATUALIZA_REFERENCIAS=1";
    }
}

} // namespace
} // namespace sisrep
