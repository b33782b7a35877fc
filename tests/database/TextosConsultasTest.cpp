/*
 * Tests PartesConsulta::Texto, which joins the query parts in a fixed order: selecao, preco,
 * colunas, juncoes, then 'WHERE' plus condicao, then ordem. Each part that is not empty ends with
 * a newline, and an empty part adds nothing. An empty condition drops 'WHERE' too, and Vazia is
 * true exactly when the joined text is empty. They also test PreparaTextosConsultas, which
 * rewrites the price line and derives qrSimilar from qrProdutos.
 */
#include "database/TextosConsultas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// A product query whose parts span several lines, used as the base of every case.
PartesConsulta Consulta() {
    PartesConsulta c;
    c.selecao = "SELECT CODIGO,\n  DESCRICAO,";
    c.preco = "  PRECO, PROMOCAO,";
    c.colunas = "  ESTOQUE";
    c.juncoes = "FROM TB_PRODUTO\n  LEFT JOIN TB_NEGOCIADO ON (1 = 1)";
    c.condicao = "(1 = 1)";
    c.ordem = "ORDER BY CODIGO";
    return c;
}

TEST(TextosConsultasTest, PartesEmOrdemCadaUmaEmSuasLinhas) {
    // Each case edits a fresh copy of the base query through ajusta and gives the exact text
    // expected.
    struct Caso {
        const char* nome;
        void (*ajusta)(PartesConsulta&);
        std::string esperado;
    };
    const std::vector<Caso> casos = {
        {"todas", [](PartesConsulta&) {},
         "SELECT CODIGO,\n  DESCRICAO,\n  PRECO, PROMOCAO,\n  ESTOQUE\nFROM "
         "TB_PRODUTO\n"
         "  LEFT JOIN TB_NEGOCIADO ON (1 = 1)\nWHERE\n(1 = 1)\nORDER BY "
         "CODIGO\n"},
        // A condition of several lines moves nothing: the order stays the last
        // part.
        {"condição de duas linhas", [](PartesConsulta& c) { c.condicao = "(A = 1)\nAND (B = 2)"; },
         "SELECT CODIGO,\n  DESCRICAO,\n  PRECO, PROMOCAO,\n  ESTOQUE\nFROM "
         "TB_PRODUTO\n"
         "  LEFT JOIN TB_NEGOCIADO ON (1 = 1)\nWHERE\n(A = 1)\nAND (B = "
         "2)\nORDER BY CODIGO\n"},
        {"sem condição nem ordem",
         [](PartesConsulta& c) {
             c.condicao.clear();
             c.ordem.clear();
         },
         "SELECT CODIGO,\n  DESCRICAO,\n  PRECO, PROMOCAO,\n  ESTOQUE\nFROM "
         "TB_PRODUTO\n"
         "  LEFT JOIN TB_NEGOCIADO ON (1 = 1)\n"},
        {"sem linha de preço", [](PartesConsulta& c) { c.preco.clear(); },
         "SELECT CODIGO,\n  DESCRICAO,\n  ESTOQUE\nFROM TB_PRODUTO\n"
         "  LEFT JOIN TB_NEGOCIADO ON (1 = 1)\nWHERE\n(1 = 1)\nORDER BY "
         "CODIGO\n"},
        {"vazia", [](PartesConsulta& c) { c = {}; }, ""},
    };
    // Starting each case from a new Consulta() keeps one case's edits out of the next.
    for (const Caso& caso : casos) {
        PartesConsulta c = Consulta();
        caso.ajusta(c);
        EXPECT_EQ(c.Texto(), caso.esperado) << caso.nome;
        // Vazia must agree with the joined text being empty, in every case and not only the empty
        // one.
        EXPECT_EQ(c.Vazia(), caso.esperado.empty()) << caso.nome;
    }
}

TEST(TextosConsultasTest, PreparaAsConsultasDeProdutoESimilares) {
    TextosConsultas textos;
    textos.qrProdutos = Consulta();
    textos.qrItensPromocao = Consulta();
    textos.qrItensPromocao.condicao = "(IDPROMOCAO = :ID)";

    // Fills qrSimilar from qrProdutos and sets the price line of the queries that were given.
    PreparaTextosConsultas(textos);

    const std::string negociado(kLinhaPromocaoNegociada);
    EXPECT_EQ(textos.qrProdutos.Texto(), "SELECT CODIGO,\n  DESCRICAO,\n" + negociado +
                                             "\n  ESTOQUE\nFROM TB_PRODUTO\n"
                                             "  LEFT JOIN TB_NEGOCIADO ON (1 = 1)\nWHERE\n(1 = 1)\nORDER BY "
                                             "CODIGO\n");
    // qrSimilar has qrProdutos' select, price, columns and joins, but matches products sharing
    // SIMILAR with a different CODIGO and orders them by LIBERADO, ESTOQUE and CODIGO.
    EXPECT_EQ(textos.qrSimilar.Texto(),
              "SELECT CODIGO,\n  DESCRICAO,\n" + negociado +
                  "\n  ESTOQUE\nFROM TB_PRODUTO\n  LEFT JOIN TB_NEGOCIADO ON (1 = "
                  "1)\nWHERE\n"
                  "(TB_PRODUTO.SIMILAR = :SIMILAR ) AND (TB_PRODUTO.CODIGO <> :CODIGO) "
                  "AND "
                  "(TB_PRODUTO.SIMILAR IS NOT NULL) AND (TB_PRODUTO.SIMILAR <> '')\n"
                  "ORDER BY TB_PRODUTO.LIBERADO DESC, TB_PRODUTO.ESTOQUE DESC, "
                  "TB_PRODUTO.CODIGO\n");
    // A query other than qrProdutos also gets the negotiated price line and keeps its own
    // condition.
    EXPECT_EQ(textos.qrItensPromocao.preco, kLinhaPromocaoNegociada);
    EXPECT_EQ(textos.qrItensPromocao.condicao, "(IDPROMOCAO = :ID)");
    // A query the caller did not give stays empty.
    EXPECT_TRUE(textos.qrItensPedidoAtualizacao.Vazia());

    // With no qrProdutos given, qrSimilar is not derived and stays empty.
    TextosConsultas semProdutos;
    PreparaTextosConsultas(semProdutos);
    EXPECT_TRUE(semProdutos.qrProdutos.Vazia());
    EXPECT_TRUE(semProdutos.qrSimilar.Vazia());
}

} // namespace
} // namespace sisrep
