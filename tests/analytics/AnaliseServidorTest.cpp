// The product ranking and the invoiced products against the reference server and its demo data.
#include "../server/ServidorDeTeste.h"
#include "analytics/ConsultasServidor.h"
#include "common/Erro.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/TFDJSONDataSets.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <memory>

namespace sisrep {
namespace {

// Fixture shared by every test of the suite: one temporary folder, one reference server and a
// local copy of the current database synchronized with the server's demo data. The parameters that
// each query receives are filled once from these: the local database path, the server data and the
// synchronized session.
class AnaliseServidorTest : public testing::Test {
protected:
    // The order matters. The folder comes first because the local copy is created inside it. The
    // server must exist before the synchronization that produces the session. If the
    // synchronization fails, the ASSERT returns at that point and leaves s_parametros unfilled.
    static void SetUpTestSuite() {
        s_pasta = std::make_unique<test::PastaTemporaria>();
        s_servidor = std::make_unique<test::ServidorDeTeste>();
        s_local = std::make_unique<Conexao>(test::CopiaBancoAtual(s_pasta->Pasta()));
        const auto sessao =
            test::SincronizaBancoDemo(*s_local, s_pasta->Pasta(), *s_servidor, "ESTACAO-ANALISE");
        ASSERT_TRUE(sessao);
        s_parametros.caminhoBanco = s_local->Caminho();
        s_parametros.dados = s_servidor->Dados();
        s_parametros.sessao = *sessao;
    }
    // Released in reverse order of creation, so the connection to the file inside the folder is
    // closed before the server goes and before the folder is removed.
    static void TearDownTestSuite() {
        s_local.reset();
        s_servidor.reset();
        s_pasta.reset();
    }

    // Runs the SQL straight on the server's own database and returns the first column of the first
    // row as a real. When there is no row it returns 0. The tests use it as the reference value
    // that the client-side queries must match.
    static double Servidor(const std::string& sql) {
        auto consulta = s_servidor->Banco().Prepara(sql);
        return consulta.Proxima() ? consulta.RealColuna(0) : 0;
    }

    static std::unique_ptr<test::PastaTemporaria> s_pasta;
    static std::unique_ptr<test::ServidorDeTeste> s_servidor;
    static std::unique_ptr<Conexao> s_local;
    static ParametrosConsultaAnalise s_parametros;
};

std::unique_ptr<test::PastaTemporaria> AnaliseServidorTest::s_pasta;
std::unique_ptr<test::ServidorDeTeste> AnaliseServidorTest::s_servidor;
std::unique_ptr<Conexao> AnaliseServidorTest::s_local;
ParametrosConsultaAnalise AnaliseServidorTest::s_parametros;

// Shared FROM/WHERE tail for the reference sums: item rows of orders invoiced from six months
// before hoje() onward. It is appended after a SELECT, and further AND conditions can follow it.
constexpr const char* kSeisMeses =
    "FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = P.PD_NUMPED WHERE P.PD_FATURAM "
    ">= date(hoje(), '-6 months')";

// Empty customer and seller ask for all. The ranking must come back with at most 500 rows, sorted
// by TOTAL in descending order, with the position written as an ordinal ("1º", "2º").
TEST_F(AnaliseServidorTest, RankingDeProdutosDeTodosEmOrdemDePecasComPosicao) {
    const auto r = ConsultaRankingProdutos(s_parametros, "", "", "Produtos");
    ASSERT_TRUE(r.ConectouServidor) << r.MensagemErro;
    ASSERT_TRUE(r.RecebeuCadastro) << r.MensagemErro;
    ASSERT_FALSE(r.Produtos.empty());
    EXPECT_LE(r.Produtos.size(), 500u);
    for (std::size_t i = 1; i < r.Produtos.size(); ++i)
        EXPECT_GE(r.Produtos[i - 1].TOTAL, r.Produtos[i].TOTAL);
    EXPECT_EQ(r.Produtos[0].Posicao, "1º");
    EXPECT_EQ(r.Produtos[1].Posicao, "2º");
    EXPECT_FALSE(r.Produtos[0].PR_DESCRI.empty());
    // The product code of the top row is pasted into the reference query, so the first row's
    // pieces must equal the server's sum of IT_QTDENV for that code in the same six-month window.
    const double primeiro = Servidor(std::string("SELECT SUM(I.IT_QTDENV) ") + kSeisMeses +
                                     " AND I.IT_CODPRO = '" + r.Produtos[0].IT_CODPRO + "'");
    EXPECT_DOUBLE_EQ(r.Produtos[0].TOTAL, primeiro);
    // The test store sells fewer than 500 products: every piece of the six months is in the ranking.
    ASSERT_LT(r.Produtos.size(), 500u);
    EXPECT_DOUBLE_EQ(r.TotalPecas, Servidor(std::string("SELECT SUM(I.IT_QTDENV) ") + kSeisMeses));
    // Count, type label and pieces, with a dot as thousands separator (1234 becomes "1.234"). Zero
    // pieces gives an empty line instead of "3 Produtos - 0 peças".
    EXPECT_EQ(LinhaTotalRankingProdutos(3, "Produtos", 1234), "3 Produtos - 1.234 peças");
    EXPECT_EQ(LinhaTotalRankingProdutos(3, "Produtos", 0), "");
}

// In the "Grupos" ranking each row carries the group name in PR_DESCRI and an empty product code.
// Its total is checked against the sum over all products whose GRU_DESGRU equals that name.
TEST_F(AnaliseServidorTest, RankingPorGrupoClienteEVendedor) {
    const auto grupos = ConsultaRankingProdutos(s_parametros, "", "", "Grupos");
    ASSERT_TRUE(grupos.RecebeuCadastro) << grupos.MensagemErro;
    ASSERT_FALSE(grupos.Produtos.empty());
    EXPECT_TRUE(grupos.Produtos[0].IT_CODPRO.empty());
    EXPECT_DOUBLE_EQ(grupos.Produtos[0].TOTAL,
                     Servidor(std::string("SELECT SUM(I.IT_QTDENV) ") + kSeisMeses +
                              " AND I.IT_CODPRO IN (SELECT PR_CODPRO FROM PRODUTOS WHERE GRU_DESGRU = '" +
                              grupos.Produtos[0].PR_DESCRI + "')"));

    // The seller arrives as "code-name" text. The reference query filters PD_CODVEN = 123, so only
    // the leading digits before the dash take part. COALESCE makes the reference 0 instead of NULL
    // when the customer has no orders.
    const auto cliente =
        ConsultaRankingProdutos(s_parametros, "1", "00123-REPRESENTANTE DEMONSTRAÇÃO", "Produtos");
    ASSERT_TRUE(cliente.RecebeuCadastro) << cliente.MensagemErro;
    EXPECT_DOUBLE_EQ(cliente.TotalPecas, Servidor(std::string("SELECT COALESCE(SUM(I.IT_QTDENV), 0) ") +
                                                  kSeisMeses + " AND P.PD_CODCLI = 1 AND P.PD_CODVEN = 123"));
    // A seller without sales still gets a successful answer from the server, just with no rows.
    const auto outroVendedor = ConsultaRankingProdutos(s_parametros, "1", "00999-NINGUÉM", "Produtos");
    ASSERT_TRUE(outroVendedor.RecebeuCadastro);
    EXPECT_TRUE(outroVendedor.Produtos.empty());

    const auto parametros = ParametrosVendasProdutos("", "00123-REPRESENTANTE", "Marcas");
    EXPECT_EQ(parametros.dump(), R"({"Vendedor":"00123","Cliente":"TODOS","Tipo":"Marcas"})");
    EXPECT_EQ(ParametrosVendasProdutos("42", " ", "Grupos").dump(),
              R"({"Vendedor":"TODOS","Cliente":"42","Tipo":"Grupos"})");
}

// Picks on the server the customer/product pair with the most invoiced item rows. Ties are broken
// by customer and then by product, so the pick is deterministic. The query under test must return
// exactly that many rows.
TEST_F(AnaliseServidorTest, ProdutosFaturadosDeUmClienteNumProduto) {
    auto exemplo = s_servidor->Banco().Prepara(
        "SELECT P.PD_CODCLI, I.IT_CODPRO, COUNT(*) FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = "
        "P.PD_NUMPED "
        "WHERE P.PD_FATURAM IS NOT NULL GROUP BY 1, 2 ORDER BY 3 DESC, 1, 2 LIMIT 1");
    ASSERT_TRUE(exemplo.Proxima());
    // The customer code is read as an integer and passed as text, which is the form the query
    // takes.
    const std::string cliente = std::to_string(exemplo.InteiroColuna(0));
    const auto r = ConsultaProdutosFaturados(s_parametros, cliente, exemplo.TextoColuna(1));
    ASSERT_TRUE(r.RecebeuCadastro) << r.MensagemErro;
    ASSERT_EQ(static_cast<std::int64_t>(r.Saidas.size()), exemplo.InteiroColuna(2));
    const LinhaProdutoFaturado& s = r.Saidas[0];
    EXPECT_EQ(s.IT_CODPRO, exemplo.TextoColuna(1));
    // The invoice date comes formatted as ten characters with '/' at index 2, the dd/mm/yyyy
    // layout.
    EXPECT_EQ(s.PD_FATURAM.size(), 10u);
    EXPECT_EQ(s.PD_FATURAM[2], '/');
    EXPECT_GT(s.PD_NUMNF, 0);
    EXPECT_GT(s.IT_QTDNF, 0);
    EXPECT_TRUE(ConsultaProdutosFaturados(s_parametros, cliente, "NAOEXISTE").Saidas.empty());
}

TEST_F(AnaliseServidorTest, ServidorForaDoArEFalhaDoMetodoComAsMensagensDaTela) {
    // A copy, so the shared s_parametros keeps its real ports for the following tests.
    ParametrosConsultaAnalise foraDoAr = s_parametros;
    // Both ports are replaced with the encrypted form of "1", the form in which the server data
    // keeps them, so that no connection succeeds.
    foraDoAr.dados.portaA = foraDoAr.dados.portaB = CriptografaTexto("1");
    const auto r = ConsultaRankingProdutos(foraDoAr, "", "", "Produtos");
    EXPECT_FALSE(r.ConectouServidor);
    const auto d = InterpretaConsultaAnalise(r);
    EXPECT_TRUE(d.Erro);
    // rfind(..., 0) == 0 only checks that the message starts with this text; more may follow it.
    EXPECT_EQ(d.Mensagem.rfind(
                  "Erro na conexão ao servidor. Por favor, tente mais tarde.\nSe o erro persistir, entre "
                  "em contato com nosso suporte.",
                  0),
              0u);

    // Every call to this method now answers HTTP 500. The failure is cleared right after the one
    // call, before any EXPECT, so a failing check cannot leave the shared server broken for later
    // tests.
    s_servidor->Http().DefineFalha("VendasProdutosJSON", servidor::TipoFalha::Erro500);
    const auto falhou = ConsultaRankingProdutos(s_parametros, "", "", "Produtos");
    s_servidor->Http().LimpaFalhas();
    EXPECT_TRUE(falhou.ConectouServidor);
    EXPECT_FALSE(falhou.RecebeuCadastro);
    // Exact text: the fixed prefix, the HTTP status text, a newline and the server's message,
    // ending in two periods.
    EXPECT_EQ(
        InterpretaConsultaAnalise(falhou).Mensagem,
        "Erro ao consultar os clientes: Internal Server Error:\nFalha simulada em VendasProdutosJSON..");

    // A result with nothing else filled in, apart from a server version higher than the installed
    // one, is read as an available update.
    ResultadoConsultaAnalise versao;
    versao.VersaoServidor = "9.99.999";
    EXPECT_TRUE(InterpretaConsultaAnalise(versao).AtualizacaoDisponivel);
    EXPECT_EQ(InterpretaConsultaAnalise(versao).Mensagem, "Existe uma atualização do sistema disponível");
}

// Without a server. An answer with two tables is rejected, with the count in the message. An
// answer with no table is rejected too.
TEST(RespostaDoServidor, MaisDeUmaTabelaEUmErroClaro) {
    TFDJSONDataSets lista;
    lista.Adiciona(Tabela("A"));
    lista.Adiciona(Tabela("B"));
    std::vector<LinhaRankingProduto> produtos;
    double total = 0;
    // try/catch instead of EXPECT_THROW so the message text can be compared.
    try {
        LeRankingProdutos(lista, produtos, total);
        FAIL() << "sem erro";
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Resposta do servidor com 2 tabelas, esperada uma");
    }
    std::vector<LinhaProdutoFaturado> saidas;
    EXPECT_THROW(LeProdutosFaturados(TFDJSONDataSets(), saidas), ErroSisrep);
}

} // namespace
} // namespace sisrep
