/*
 * Tests the look-up query builder and its run against a temporary database. MontaConsultaBusca
 * turns a search configuration and optional typed words into SELECT text whose columns are named
 * Codigo and Nome. ExecutaBusca runs that text on a Conexao and returns rows with those two
 * fields. The fixture fills product and customer tables with rows that hit the null-name,
 * code-match and word-order cases.
 */
#include "customers/BuscaCadastro.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(BuscaCadastro, TextoDaConsulta) {
    // With no words, the only condition drops rows whose name column is null.
    EXPECT_EQ(MontaConsultaBusca(BuscaTransportadoras()),
              "SELECT CODIGO as Codigo,RAZAO as Nome\nFROM TB_TRANSPORTADORA\nWHERE (RAZAO IS NOT "
              "NULL)\nORDER BY RAZAO");
    EXPECT_EQ(MontaConsultaBusca(BuscaTransportadoras(), "RAPIDO SUL"),
              "SELECT CODIGO as Codigo,RAZAO as Nome\nFROM TB_TRANSPORTADORA\n"
              "WHERE ((RAZAO LIKE '%RAPIDO%') AND (RAZAO LIKE '%SUL%'))\nORDER BY RAZAO");
    const ConfiguracaoBusca produtos{"TB_PRODUTO", "CODIGO", "DESCRICAO"};
    // For this configuration the word conditions are ORed with a LIKE on the code column, so a
    // typed code also finds its row. The quote in D'AGUA is doubled in both places.
    EXPECT_EQ(MontaConsultaBusca(produtos, "D'AGUA"),
              "SELECT CODIGO as Codigo,DESCRICAO as Nome\nFROM TB_PRODUTO\n"
              "WHERE ((DESCRICAO LIKE '%D''AGUA%')) OR (CODIGO LIKE '%D''AGUA%')\nORDER BY DESCRICAO");
}

class BuscaCadastroBanco : public ::testing::Test {
protected:
    void SetUp() override {
        conexao.Executa(
            "CREATE TABLE TB_PRODUTO (CODIGO VARCHAR(20), DESCRICAO VARCHAR(100), APLICACAO VARCHAR(100));"
            "INSERT INTO TB_PRODUTO VALUES ('1001', 'BOMBA DAGUA', 'GOL 1.0');"
            "INSERT INTO TB_PRODUTO VALUES ('1002', 'BOMBA COMBUSTIVEL', 'GOL 1.6');"
            "INSERT INTO TB_PRODUTO VALUES ('GOL-77', 'CORREIA', 'PALIO');"
            "INSERT INTO TB_PRODUTO VALUES ('1003', 'FILTRO', NULL);"
            "CREATE TABLE TB_CLIENTE (CODIGO VARCHAR(10), RAZAO VARCHAR(60), ESTADO VARCHAR(2), CNPJ "
            "VARCHAR(20), "
            "CPF VARCHAR(15));"
            "INSERT INTO TB_CLIENTE VALUES ('12', 'AUTO PECAS SILVA', 'SP', '12.345.678/0001-95', NULL);"
            "INSERT INTO TB_CLIENTE VALUES ('13', NULL, 'SP', NULL, NULL);"
            "INSERT INTO TB_CLIENTE VALUES ('14', 'JOSE', 'MG', NULL, '123.456.789-09');");
    }
    test::PastaTemporaria pasta;
    // The database file lives in the fixture's temporary folder. Since gtest builds a new fixture
    // for each test, each test starts from a fresh file that SetUp fills.
    Conexao conexao{pasta.Arquivo("DADOS.FRM"), true};
};

TEST_F(BuscaCadastroBanco, ProdutoPorPalavrasEmQualquerOrdemOuPeloCodigo) {
    // GOL and BOMBA sit in different columns of each row (application and description), yet both
    // rows match, so the searched name covers both. 1002 comes before 1001 by that name's order.
    const auto linhas = ExecutaBusca(conexao, MontaConsultaBusca(BuscaProdutosPorCodigo(), "GOL BOMBA"));
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[0].Codigo, "1002");
    EXPECT_EQ(linhas[1].Codigo, "1001");
    const auto porCodigo = ExecutaBusca(conexao, MontaConsultaBusca(BuscaProdutosPorCodigo(), "GOL"));
    // GOL alone matches the two rows whose application holds it and the row whose code GOL-77
    // contains it: three in all.
    EXPECT_EQ(porCodigo.size(), 3u) << "a descrição com GOL e o código que contém GOL";
    EXPECT_EQ(ExecutaBusca(conexao, MontaConsultaBusca(BuscaProdutosPorCodigo())).size(), 3u)
        << "o nome nulo (aplicação nula) não aparece";
}

TEST_F(BuscaCadastroBanco, ClienteSemRazaoNuncaAparece) {
    const auto linhas = ExecutaBusca(conexao, MontaConsultaBusca(BuscaClientes()));
    ASSERT_EQ(linhas.size(), 2u);
    // Each name is built from state, '- ', company name and the CPF or CNPJ in brackets, and sorts
    // MG before SP. Customer 13, whose name is null, is absent.
    EXPECT_EQ(linhas[0].Nome, "MG- JOSE (123.456.789-09)");
    EXPECT_EQ(linhas[1].Nome, "SP- AUTO PECAS SILVA (12.345.678/0001-95)");
}

} // namespace
} // namespace sisrep
