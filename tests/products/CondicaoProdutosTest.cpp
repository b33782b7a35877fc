/*
 * Checks the SQL text that CondicaoProdutos builds from a filter. A table of cases compares the
 * literal condition exactly against expected strings, each of which starts with the base clause.
 * Other tests check that the indexed variant differs from the literal one only when the text has
 * three characters in a row, and that an invalid date throws an error naming the start or end
 * field.
 */
#include "products/CondicaoProdutos.h"
#include "products/ErroDataInvalida.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// The literal condition always begins with this clause, even when the filter is empty.
const std::string kBase = " (TB_PRODUTO.IDPRODUTO IS NOT NULL)";

// The code comparison ignoring ".,/- ", written out as the query must read it.
std::string S(const std::string& coluna, const std::string& valor) {
    // The column has ".", ",", "/", "-" and " " removed and is matched anywhere. The value is
    // expected already stripped: "12.345-6" is passed as "123456".
    return "(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(" + coluna +
           ",'.',''),',',''),'/',''),'-',''),' ','') LIKE '%" + valor + "%')";
}

// The four text columns are joined with nulls treated as empty. Parentheses are stripped here too,
// but spaces are not, so each word becomes its own LIKE.
const std::string kDescricao =
    "REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE((COALESCE(DESCRICAO_BUSCA,'')||COALESCE(DESCRICAO,'')||"
    "COALESCE(APLICACAO,'')||COALESCE(DESCRICAO_RESUMIDA,'')),'.',''),',',''),'/"
    "',''),'-',''),')',''),'(','')";
// The manufacturer search adds MONTADORA and strips nothing, so "1.6" is matched with its dot.
const std::string kMontadora =
    "(COALESCE(DESCRICAO_BUSCA,'')||COALESCE(DESCRICAO,'')||COALESCE(APLICACAO,'')||"
    "COALESCE(MONTADORA,'')||COALESCE(DESCRICAO_RESUMIDA,''))";
// The join appears only when a competitor name is given, because that name is matched on the
// joined table's RAZAO.
const std::string kJuncao = " INNER JOIN TB_CONCORRENTES ON (CODIGOCONCORRENTE = TB_CONCORRENTES.CODIGO) ";

struct Caso {
    const char* nome;
    FiltroProdutos filtro;
    std::string esperado;
};

FiltroProdutos Com(void (*ajusta)(FiltroProdutos&)) {
    FiltroProdutos f;
    ajusta(f);
    return f;
}

TEST(CondicaoProdutos, TextoDaCondicaoParaCadaCombinacaoDeFiltros) {
    // Text values lose their surrounding blanks and accents and have their quotes doubled: " 12ã "
    // becomes '%12a%', and "D'ÁGUA" becomes 'D''AGUA'.
    const std::vector<Caso> casos = {
        {"sem filtro", FiltroProdutos{}, kBase},
        {"código com acento e brancos", Com([](FiltroProdutos& f) { f.Codigo = " 12ã "; }),
         kBase + " AND ((TB_PRODUTO.CODIGO LIKE '%12a%') OR (CODPRODCLIN LIKE '%12a%'))"},
        {"referência pontuada", Com([](FiltroProdutos& f) { f.Original = "12.345-6"; }),
         kBase + " AND (" + S("ORIGINAL", "123456") +
             " OR  (TB_PRODUTO.CODIGO IN (SELECT TB_CODIGO_ORIGINAL.CODIGO FROM TB_CODIGO_ORIGINAL WHERE " +
             S("TB_CODIGO_ORIGINAL.ORIGINAL", "123456") + ")))"},
        {"palavras da descrição sem parênteses", Com([](FiltroProdutos& f) { f.Descricao = "FILTRO (AR)"; }),
         kBase + " AND ((" + kDescricao + " LIKE '%FILTRO%') AND (" + kDescricao + " LIKE '%AR%'))"},
        {"aspas na descrição e no grupo", Com([](FiltroProdutos& f) {
             f.Descricao = "BOMBA D'ÁGUA";
             // The group is compared with "=" rather than LIKE, with its quote doubled.
             f.Grupo = "O'NEIL";
         }),
         kBase + " AND ((" + kDescricao + " LIKE '%BOMBA%') AND (" + kDescricao + " LIKE '%D''AGUA%'))" +
             " AND (GRUPO = 'O''NEIL')"},
        {"descrição só de pontuação não vira condição", Com([](FiltroProdutos& f) { f.Descricao = " (-) "; }),
         kBase},
        {"montadora sem retirar caracteres", Com([](FiltroProdutos& f) { f.Montadora = "GOL 1.6"; }),
         kBase + " AND ((" + kMontadora + " LIKE '%GOL%') AND (" + kMontadora + " LIKE '%1.6%'))"},
        {"fornecedor sem código", Com([](FiltroProdutos& f) { f.Fornecedor = "O'BOSCH"; }),
         kBase + " AND ((TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_FORNECEDOR_PRODUTO WHERE "
                 "FORNECEDOR LIKE '%O''BOSCH%')) OR ((TB_PRODUTO.FORNECEDOR LIKE '%O''BOSCH%')))"},
        {"fornecedor e código do fornecedor", Com([](FiltroProdutos& f) {
             f.Fornecedor = "BOSCH";
             // Supplier plus code yields two ANDed groups: the first requires name and code in the
             // same supplier row or on the product, the second requires the code alone.
             f.IdFornecedor = "12.345-6";
         }),
         kBase +
             " AND ((TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_FORNECEDOR_PRODUTO WHERE "
             "FORNECEDOR LIKE '%BOSCH%' AND " +
             S("CODIGOFORNECEDOR", "123456") + ")) OR ((TB_PRODUTO.FORNECEDOR LIKE '%BOSCH%') AND " +
             S("IDFORNECEDOR", "123456") + "))" +
             " AND ((TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_FORNECEDOR_PRODUTO WHERE " +
             S("CODIGOFORNECEDOR", "123456") + ")) OR (" + S("IDFORNECEDOR", "123456") + "))"},
        {"concorrente e código do concorrente", Com([](FiltroProdutos& f) {
             f.Conversao = "PEÇAS";
             // The competitor name keeps its accent, while the code "A-1/2" is stripped to "A12".
             f.CodConversao = "A-1/2";
         }),
         kBase + " AND (TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_ITENS_CONCORRENTES " +
             kJuncao + " WHERE RAZAO LIKE '%PEÇAS%'))" +
             " AND (TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_ITENS_CONCORRENTES " +
             kJuncao + " WHERE (RAZAO LIKE '%PEÇAS%') AND " + S("CODIGO_PRO_CONCORRENTE", "A12") + "))"},
        {"só o código do concorrente", Com([](FiltroProdutos& f) { f.CodConversao = "X 9"; }),
         kBase +
             " AND (TB_PRODUTO.CODIGO IN(SELECT DISTINCT CODIGOPRODUTO FROM TB_ITENS_CONCORRENTES  WHERE " +
             S("CODIGO_PRO_CONCORRENTE", "X9") + "))"},
        {"oferta e todas as caixas", Com([](FiltroProdutos& f) {
             // The offer adds a subquery on its id, and each checkbox adds one fixed condition in
             // a set order.
             f.Oferta = 7;
             f.Lancamento = f.Promocao = f.Catalogo = f.Disponivel = f.IgnorarForaLinha = f.SemST = true;
         }),
         kBase + " AND (TB_PRODUTO.CODIGO IN( SELECT CODPRO FROM TB_ITENS_OFERTAS WHERE IDOFERTA = 7))" +
             " AND (TB_PRODUTO.STATUS_PRODUTO = 'L') AND (TB_PRODUTO.PROMOCAO > 0) AND (PAGINA > 0)" +
             " AND (TB_PRODUTO.ESTOQUE > 0) AND (TB_PRODUTO.LIBERADO = 'S') AND (TB_PRODUTO.STATUS_PRODUTO "
             "<> 'F')"},
        {"só a data inicial", Com([](FiltroProdutos& f) { f.DataInicio = "01/02/2024"; }),
         kBase + " AND (DATA_LANCAMENTO_BUSCA >= '20240201')"},
        {"só a data final", Com([](FiltroProdutos& f) { f.DataFim = "31/12/2025"; }),
         kBase + " AND (DATA_LANCAMENTO_BUSCA <= '20251231')"},
        {"as duas datas", Com([](FiltroProdutos& f) {
             f.DataInicio = "01/02/2024";
             // Dates given as dd/mm/yyyy are compared as yyyymmdd, so "01/02/2024" becomes
             // '20240201'; with both dates present the condition becomes a single BETWEEN.
             f.DataFim = "31/12/2025";
         }),
         kBase + " AND (DATA_LANCAMENTO_BUSCA BETWEEN '20240201' AND '20251231')"},
        {"propaganda antes do código", Com([](FiltroProdutos& f) {
             // The advertising condition is inserted verbatim, ahead of the code condition.
             f.BuscaPropaganda = "(TB_PRODUTO.IDPROMOCAO = 3)";
             f.Codigo = "10";
         }),
         kBase + " AND (TB_PRODUTO.IDPROMOCAO = 3) AND ((TB_PRODUTO.CODIGO LIKE '%10%') OR (CODPRODCLIN LIKE "
                 "'%10%'))"},
    };
    for (const Caso& caso : casos) {
        const CondicaoProdutos condicao(caso.filtro);
        // The comparison is exact, down to doubled spaces such as the one before "WHERE".
        EXPECT_EQ(condicao.Literal(), caso.esperado) << caso.nome;
    }
}

TEST(CondicaoProdutos, IndicesSoEntramQuandoHaTresCaracteresSeguidos) {
    FiltroProdutos curto;
    curto.Descricao = "AR";
    const CondicaoProdutos semIndice(curto);
    // "AR" has no run of three characters, so the indexed text is identical to the literal text.
    EXPECT_EQ(semIndice.ComIndices(), semIndice.Literal());

    FiltroProdutos longo;
    longo.Descricao = "FILTRO AR";
    const CondicaoProdutos comIndice(longo);
    EXPECT_NE(comIndice.ComIndices(), comIndice.Literal());
    // The literal condition is still applied to the candidates.
    EXPECT_NE(comIndice.ComIndices().find(comIndice.Literal().substr(kBase.size())), std::string::npos);
    EXPECT_NE(comIndice.ComIndices().find("BUSCA_DESCRICAO MATCH"), std::string::npos);
}

TEST(CondicaoProdutos, DataInvalidaIndicaOCampo) {
    FiltroProdutos f;
    f.DataInicio = "01/01/2024";
    // Day 45 and month 13 make the end date invalid, and the error names the end field.
    f.DataFim = "45/13/2024";
    try {
        CondicaoProdutos condicao(f);
        FAIL() << "aceitou uma data inválida";
    } catch (const ErroDataInvalida& erro) {
        EXPECT_STREQ(erro.what(), "Data inválida.");
        EXPECT_EQ(erro.Campo(), CampoData::Fim);
    }
    // With both dates invalid, the error names the start field.
    f.DataInicio = "99/99/9999";
    // The inner catch checks the field and rethrows, so EXPECT_THROW still sees the exception.
    EXPECT_THROW(
        {
            try {
                CondicaoProdutos condicao(f);
            } catch (const ErroDataInvalida& erro) {
                EXPECT_EQ(erro.Campo(), CampoData::Inicio);
                throw;
            }
        },
        ErroDataInvalida);
}

} // namespace
} // namespace sisrep
