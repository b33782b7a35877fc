/*
 * Tests the product query against one shared test database that is seeded once for the whole
 * suite. Products A to G all match PASTILHA. A to E share the similarity key S1, F has an empty
 * key and G a null one. B has a negotiated price for customer 000123, C has a customer-specific
 * code, and MG is the state with ST and a discount. Each test builds its own ConsultaProdutos
 * through Consulta() and reads rows that no other test leaves changed.
 */
#include "BancoProdutos.h"

#include "products/ConsultaProdutos.h"
#include "products/ErroDataInvalida.h"
#include "products/IndicesProdutos.h"
#include "products/TextoConsultaProdutos.h"
#include "support/PlanoConsulta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

class ConsultaProdutosTest : public ::testing::Test {
protected:
    // Runs once before the first test, so every test sees the same rows; a test that alters the
    // schema must undo it itself, as the similar-index test does with its index.
    static void SetUpTestSuite() {
        s_banco = new test::BancoProdutos();
        Conexao& c = s_banco->Banco();
        // Similar group S1 around A; B..E are its alternatives, F has no similarity key.
        c.Executa(
            R"(INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, APLICACAO, SIMILAR, LIBERADO, ESTOQUE, PRECO, PROMOCAO,
                     DESCONTO01, DESCONTOAV, ADICIONAL_ESTADO, CALCULA_ST, ORIGEM, IPI, BASEICMS, UNIDADE) VALUES
            ('A', 'PASTILHA', 'GOL', 'S1', 'S', 10, 100, 0, 10, 'S', 'N', 'S', '0', 0, 100, 'JG'),
            ('B', 'PASTILHA', 'GOL', 'S1', 'S', 5, 100, 0, 10, 'S', 'N', 'N', '0', 0, 100, 'JG'),
            ('C', 'PASTILHA', 'GOL', 'S1', 'S', 50, 100, 0, 10, 'S', 'N', 'N', '0', 0, 100, 'JG'),
            ('D', 'PASTILHA', 'GOL', 'S1', 'N', 100, 100, 0, 10, 'S', 'N', 'N', '0', 0, 100, 'JG'),
            ('E', 'PASTILHA', 'GOL', 'S1', 'S', 50, 100, 0, 10, 'S', 'N', 'N', '0', 0, 100, 'JG'),
            ('F', 'PASTILHA', 'GOL', '', 'S', 50, 100, 0, 10, 'S', 'N', 'N', '0', 0, 100, 'JG'),
            ('G', 'PASTILHA', 'GOL', NULL, 'S', 50, 100, 0, 10, 'S', 'N', 'N', '0', 0, 100, 'JG'))");
        // The tests expect filter customer "123" and parameter "000123" both to reach this row,
        // which makes B's promotional price 70 for that customer.
        c.Executa("INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR) VALUES ('000123', 'B', 70)");
        // Keyed by the numeric customer 123; lets a code search for "MEU-" find C only when that
        // customer is set.
        c.Executa(
            "INSERT INTO TB_CONVCLIENTEPROD (IDCLIENTE, CODPROD, CODPRODCLIN) VALUES (123, 'C', 'MEU-C')");
        // MG gives a 5 % state discount and wholesale ST (IVA 40, ICMS 12/18); SP has neither, so
        // only MG searches produce ValorST.
        c.Executa(
            "INSERT INTO TB_ESTADO (SIGLA, DESCONTO, ST_ATACADO, ST_GERAL_ATACADO, ICMS_ATACADO, "
            "ICMS_INTERNO_ATACADO, IVA_ATACADO) VALUES ('MG', 5, 'S', 'N', 12, 18, 40), ('SP', 0, 'N', 'N', "
            "12, 18, 40)");
        // The company's state, read back by LeDadosFiscaisEmpresa into every configuration that
        // Consulta() builds.
        c.Executa("INSERT INTO TB_EMPRESA (ESTADO, REGIME) VALUES ('SP', 'NORMAL')");
    }
    static void TearDownTestSuite() {
        delete s_banco;
        s_banco = nullptr;
    }

    // Keeps the rows' order, so comparing these vectors checks ordering as well as membership.
    static std::vector<std::string> Codigos(const std::vector<LinhaProduto>& linhas) {
        std::vector<std::string> codigos;
        for (const LinhaProduto& l : linhas)
            codigos.push_back(l.CODIGO);
        return codigos;
    }

    // Only the company's fiscal data is loaded; every other price setting keeps the
    // ConfiguracaoPrecos defaults, so a promotional price gets no further discount.
    ConsultaProdutos Consulta() {
        ConfiguracaoPrecos configuracao;
        configuracao.Empresa = ConsultaProdutos::LeDadosFiscaisEmpresa(s_banco->Banco());
        return ConsultaProdutos(s_banco->Banco(), configuracao);
    }

    // Owned by the suite: created in SetUpTestSuite and deleted in TearDownTestSuite.
    static test::BancoProdutos* s_banco;
};

test::BancoProdutos* ConsultaProdutosTest::s_banco = nullptr;

// The stored query text selects plain PRECO/PROMOCAO; the prepared parts swap that line for the
// negotiated-promotion line, and Texto() must reassemble exactly the text TextoQrProdutos returns.
TEST_F(ConsultaProdutosTest, ConsultaPreparadaTemALinhaDoNegociado) {
    EXPECT_EQ(PartesQrProdutosArmazenado().preco, "  TB_PRODUTO.PRECO, TB_PRODUTO.PROMOCAO,");
    const PartesConsulta& partes = PartesQrProdutos();
    EXPECT_EQ(partes.preco, kLinhaPromocaoNegociada);
    EXPECT_EQ(partes.condicao, kCondicaoProdutosInicial);
    EXPECT_EQ(partes.ordem, kOrdemProdutos);
    EXPECT_EQ(TextoQrProdutos(), partes.Texto());
}

// Without a customer, B's net price is 100 less DESCONTO01 10 % = 90; with customer 123 the
// negotiated 70 becomes PROMOCAO and is also the net price.
TEST_F(ConsultaProdutosTest, PrecoNegociadoDoClienteSubstituiAPromocao) {
    ConsultaProdutos consulta = Consulta();
    FiltroProdutos filtro;
    filtro.Codigo = "B";
    auto semCliente = consulta.Pesquisa(filtro);
    ASSERT_EQ(semCliente.Linhas.size(), 1u);
    EXPECT_EQ(semCliente.Linhas[0].PROMOCAO, 0);
    EXPECT_DOUBLE_EQ(semCliente.Linhas[0].Liquido, 90);

    filtro.CodCliente = "123";
    auto comCliente = consulta.Pesquisa(filtro);
    ASSERT_EQ(comCliente.Linhas.size(), 1u);
    EXPECT_DOUBLE_EQ(comCliente.Linhas[0].PROMOCAO, 70);
    EXPECT_DOUBLE_EQ(comCliente.Linhas[0].Liquido, 70); // no discount on a promotional price by default
    EXPECT_DOUBLE_EQ(comCliente.Linhas[0].LiquidoPromocao, 70);
}

// A customer code is matched only once a customer is given; "MEU-" then finds C by the prefix of
// its code MEU-C.
TEST_F(ConsultaProdutosTest, CodigoDoClienteEncontraOProduto) {
    ConsultaProdutos consulta = Consulta();
    FiltroProdutos filtro;
    filtro.Codigo = "MEU-";
    EXPECT_EQ(consulta.Pesquisa(filtro).LinhasConsulta, 0u);
    filtro.CodCliente = "123";
    const auto resultado = consulta.Pesquisa(filtro);
    ASSERT_EQ(Codigos(resultado.Linhas), std::vector<std::string>{"C"});
    EXPECT_EQ(resultado.Linhas[0].CODPRODCLIN, "MEU-C");
}

// From A's group S1: C (50) and E (50) are released, then B (5), and D comes last because it is
// not released despite stock 100. A itself, F (empty key) and G (NULL key) are left out.
TEST_F(ConsultaProdutosTest, SimilaresLiberadosPrimeiroDepoisPorEstoque) {
    ConsultaProdutos consulta = Consulta();
    FiltroProdutos filtro;
    filtro.Codigo = "A";
    const auto resultado = consulta.Pesquisa(filtro);
    ASSERT_EQ(resultado.Linhas.size(), 1u);
    const auto similares = consulta.Similares(resultado.Linhas[0], filtro);
    EXPECT_EQ(Codigos(similares), (std::vector<std::string>{"C", "E", "B", "D"}));
    EXPECT_EQ(similares.back().InfEstoque, "Não liberado");
    EXPECT_DOUBLE_EQ(similares.front().Liquido, 90);

    LinhaProduto semChave = resultado.Linhas[0];
    semChave.SIMILAR = "";
    EXPECT_TRUE(consulta.Similares(semChave, filtro).empty());

    // The program's own index finds the group without a scan of the catalogue, with the same rows.
    const auto plano = [] { return test::PlanoConsulta(s_banco->Banco(), TextoQrSimilar()); };
    EXPECT_EQ(plano().find("IDX_PRODUTO_SIMILAR"), std::string::npos);
    CriaIndicesProdutos(s_banco->Banco());
    EXPECT_NE(plano().find("IDX_PRODUTO_SIMILAR"), std::string::npos) << plano();
    EXPECT_EQ(Codigos(consulta.Similares(resultado.Linhas[0], filtro)), Codigos(similares));
    // Dropped again so the shared database goes back to its seeded schema for the other tests.
    s_banco->Banco().Executa("DROP INDEX IDX_PRODUTO_SIMILAR");
}

// All seven rows are searched in MG, where only A has CALCULA_ST 'S'.
TEST_F(ConsultaProdutosTest, SemSTMostraSoOsProdutosSemSubstituicao) {
    ConsultaProdutos consulta = Consulta();
    consulta.Perfil().UF = "MG";
    FiltroProdutos filtro;
    filtro.UF = "MG";
    filtro.Descricao = "PASTILHA";
    auto todos = consulta.Pesquisa(filtro);
    ASSERT_EQ(todos.Linhas.size(), 7u);
    EXPECT_GT(todos.Linhas[0].ValorST, 0); // A: CALCULA_ST "S" in a state with ST
    EXPECT_DOUBLE_EQ(todos.Linhas[0].LiquidoST, todos.Linhas[0].Liquido + todos.Linhas[0].ValorST);

    // LinhasConsulta still counts the 7 rows the query returned, while Linhas drops A, the one row
    // with a tax substitution value.
    filtro.SemST = true;
    auto semST = consulta.Pesquisa(filtro);
    EXPECT_EQ(semST.LinhasConsulta, 7u);
    EXPECT_EQ(Codigos(semST.Linhas), (std::vector<std::string>{"B", "C", "D", "E", "F", "G"}));
}

// Both an empty and an unknown state give a discount of 0.
TEST_F(ConsultaProdutosTest, DescontoDoEstadoEDadosDaEmpresa) {
    EXPECT_DOUBLE_EQ(ConsultaProdutos::DescontoEstado(s_banco->Banco(), "MG"), 5);
    EXPECT_DOUBLE_EQ(ConsultaProdutos::DescontoEstado(s_banco->Banco(), ""), 0);
    EXPECT_DOUBLE_EQ(ConsultaProdutos::DescontoEstado(s_banco->Banco(), "XX"), 0);
    EXPECT_EQ(ConsultaProdutos::LeDadosFiscaisEmpresa(s_banco->Banco()).ESTADO, "SP");
}

// The caller supplies the condition and the already padded customer code: B takes its negotiated
// 70, C its 100 less 10 % = 90, and stock is shown with a decimal comma and two places.
TEST_F(ConsultaProdutosTest, ConsultaCompartilhadaDasTelasDePedido) {
    ParametrosQrProdutos parametros;
    parametros.CLIENTE = "000123";
    const auto linhas = ConsultaProdutos::AbreQrProdutos(
        s_banco->Banco(), "(TB_PRODUTO.CODIGO IN ('B', 'C'))", parametros, ConfiguracaoPrecos{});
    ASSERT_EQ(Codigos(linhas), (std::vector<std::string>{"B", "C"}));
    EXPECT_DOUBLE_EQ(linhas[0].Liquido, 70);
    EXPECT_DOUBLE_EQ(linhas[1].Liquido, 90);
    EXPECT_EQ(linhas[1].InfEstoque, "50,00");
}

// Day 32 is rejected with ErroDataInvalida rather than passed to the database.
TEST_F(ConsultaProdutosTest, DataInvalidaNaoExecutaAConsulta) {
    ConsultaProdutos consulta = Consulta();
    FiltroProdutos filtro;
    filtro.DataInicio = "32/01/2024";
    EXPECT_THROW(consulta.Pesquisa(filtro), ErroDataInvalida);
}

} // namespace
} // namespace sisrep
