#include "database/TextosConsultas.h"

#include "common/Erro.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

constexpr const char* kConsulta = "SELECT CODIGO,\n"
                                  "  DESCRICAO\n"
                                  "FROM TB_PRODUTO\n"
                                  "WHERE\n"
                                  "(1 = 1)\n"
                                  "ORDER BY CODIGO\n";

TEST(TextosConsultasTest, SubstituiUmaLinhaPeloIndice) {
    EXPECT_EQ(SubstituiLinha(kConsulta, 1, "  APLICACAO"),
              "SELECT CODIGO,\n  APLICACAO\nFROM TB_PRODUTO\nWHERE\n(1 = 1)\nORDER BY CODIGO\n");
    EXPECT_EQ(SubstituiLinha("A\r\nB\r\nC", 2, "D"), "A\nB\nD");
    EXPECT_THROW(SubstituiLinha(kConsulta, 6, "x"), ErroSisrep);
}

TEST(TextosConsultasTest, CondicaoNaPenultimaLinhaEOrdemNaUltima) {
    EXPECT_EQ(SubstituiCondicao(kConsulta, "(CODIGO = 'X')"),
              "SELECT CODIGO,\n  DESCRICAO\nFROM TB_PRODUTO\nWHERE\n(CODIGO = 'X')\nORDER BY CODIGO\n");
    EXPECT_EQ(SubstituiCondicaoOrdem(kConsulta, "(ESTOQUE > 0)", "ORDER BY DESCRICAO"),
              "SELECT CODIGO,\n  DESCRICAO\nFROM TB_PRODUTO\nWHERE\n(ESTOQUE > 0)\nORDER BY DESCRICAO\n");
    EXPECT_THROW(SubstituiCondicao("ORDER BY CODIGO", "x"), ErroSisrep);
}

TEST(TextosConsultasTest, PreparaAsConsultasDeProdutoESimilares) {
    TextosConsultas textos;
    textos.qrProdutos =
        "SELECT\n1\n2\n3\n4\n5\n  TB_PRODUTO.PRECO, TB_PRODUTO.PROMOCAO,\n6\nFROM TB_PRODUTO\n"
        "LEFT JOIN TB_NEGOCIADO ON (1 = 1)\nWHERE (1 = 1)\nORDER BY TB_PRODUTO.CODIGO";
    std::string itens;
    for (int i = 0; i < 30; ++i)
        itens += "linha " + std::to_string(i) + "\n";
    textos.qrItensPedidoAtualizacao = itens;
    textos.qrItensPromocao = "a\nb\nc\nd\ne\nf\ng\nh";

    PreparaTextosConsultas(textos);

    const auto produtos = LinhasConsulta(textos.qrProdutos);
    EXPECT_EQ(produtos[6],
              "  TB_PRODUTO.PRECO, COALESCE(TB_NEGOCIADO.VALOR,TB_PRODUTO.PROMOCAO) AS \"PROMOCAO::FLOAT\",");
    const auto similar = LinhasConsulta(textos.qrSimilar);
    ASSERT_EQ(similar.size(), produtos.size());
    EXPECT_EQ(similar[6], produtos[6]);
    EXPECT_EQ(similar[8], "FROM TB_PRODUTO");
    EXPECT_EQ(similar[10], "(TB_PRODUTO.SIMILAR = :SIMILAR ) AND (TB_PRODUTO.CODIGO <> :CODIGO) AND "
                           "(TB_PRODUTO.SIMILAR IS NOT NULL) AND (TB_PRODUTO.SIMILAR <> '')");
    EXPECT_EQ(similar[11], "ORDER BY TB_PRODUTO.LIBERADO DESC, TB_PRODUTO.ESTOQUE DESC, TB_PRODUTO.CODIGO");

    const auto atualizacao = LinhasConsulta(textos.qrItensPedidoAtualizacao);
    EXPECT_EQ(atualizacao[24], kLinhaPromocaoNegociada);
    EXPECT_EQ(atualizacao[23], "linha 23");
    EXPECT_EQ(LinhasConsulta(textos.qrItensPromocao)[6], kLinhaPromocaoNegociada);
    EXPECT_EQ(LinhasConsulta(textos.qrItensPromocao)[7], "h");
}

} // namespace
} // namespace sisrep
