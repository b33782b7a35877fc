// Rankings, monthly series, the sellers' pie and the order history over a small fixture of sales
// whose expected order and totals are written here.
#include "analytics/CadastrosAnalise.h"
#include "analytics/CalculoRanking.h"
#include "analytics/GraficosVendas.h"
#include "analytics/HistoricoPedidos.h"
#include "analytics/PeriodoVendas.h"
#include "analytics/RankingVendas.h"
#include "common/Erro.h"
#include "common/Progresso.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>

namespace sisrep {
namespace {

// Each test gets a fresh copy of the database in its own folder and five sales. Totals used below:
// customers BETA 3000, ALFA 1000+500.5+250 = 1750.5 over 3 orders, GAMA 10. Sellers MARIA 250+3000
// = 3250 (customers ALFA and BETA), JOSÉ 1000+500.5+10 = 1510.5 (customers ALFA and GAMA). Grand
// total 4760.5.
class AnaliseVendasTest : public testing::Test {
protected:
    void SetUp() override {
        m_banco = std::make_unique<Conexao>(test::CopiaBancoAtual(m_pasta.Pasta()));
        // Three customers, two sellers (one with a quote in the name), sales over a year boundary.
        Venda("000001-AUTO PEÇAS ALFA", "00123-JOSÉ D'ÁVILA", 1000, "20271115", "NOV");
        Venda("000001-AUTO PEÇAS ALFA", "00123-JOSÉ D'ÁVILA", 500.5, "20271120", "NOV");
        Venda("000001-AUTO PEÇAS ALFA", "00124-MARIA", 250, "20280110", "JAN");
        Venda("000002-MECÂNICA BETA", "00124-MARIA", 3000, "20271201", "DEZ");
        Venda("000003-OFICINA GAMA", "00123-JOSÉ D'ÁVILA", 10, "20280228", "FEV");
    }

    // Values are bound as parameters, so quotes in names are stored as typed. DATA_BUSCA is
    // yyyymmdd text, so comparing it as text follows date order. MESNOME is only the month label.
    void Venda(const std::string& cliente, const std::string& vendedor, double valor, const std::string& data,
               const std::string& mes) {
        m_banco
            ->Prepara("INSERT INTO TB_VENDAS (CLIENTE, VENDEDOR, VALOR, DATA_BUSCA, MESNOME) VALUES (?, ?, "
                      "?, ?, ?)")
            .Texto(1, cliente)
            .Texto(2, vendedor)
            .Real(3, valor)
            .Texto(4, data)
            .Texto(5, mes)
            .Executa();
    }

    // Runs the action and returns the ErroSisrep message, or an empty string when nothing was
    // thrown. Any other exception propagates and fails the test.
    std::string Erro(const std::function<void()>& acao) {
        try {
            acao();
        } catch (const ErroSisrep& erro) {
            return erro.what();
        }
        return {};
    }

    test::PastaTemporaria m_pasta;
    std::unique_ptr<Conexao> m_banco;
};

// Sorted by value: BETA 3000, ALFA 1750.5, GAMA 10.
TEST_F(AnaliseVendasTest, RankingDeClientesPorValorComTotaisEFiltroDeVendedor) {
    const auto todos = RankingClientes(*m_banco, CondicaoRankingClientes("", ""));
    ASSERT_EQ(todos.size(), 3u);
    EXPECT_EQ(todos[0].CLIENTE, "000002-MECÂNICA BETA");
    EXPECT_DOUBLE_EQ(todos[0].TOTAL, 3000);
    EXPECT_EQ(todos[1].CLIENTE, "000001-AUTO PEÇAS ALFA");
    EXPECT_DOUBLE_EQ(todos[1].TOTAL, 1750.5);
    EXPECT_EQ(todos[1].PEDIDOS, 3);
    EXPECT_EQ(todos[2].CLIENTE, "000003-OFICINA GAMA");
    // 4760.50 in Brazilian format. Pedidos adds up each row's count: 1 + 3 + 1 = 5.
    EXPECT_EQ(LinhaTotalRankingClientes(todos), "Total: R$ 4.760,50 - 5 pedidos");
    // The position takes a zero-based index.
    EXPECT_EQ(Posicao(0), "1º");

    // The quote in the seller's name is doubled in the condition, never breaks the statement.
    const auto jose = RankingClientes(*m_banco, CondicaoRankingClientes("00123-JOSÉ D'ÁVILA", ""));
    // JOSÉ sold to ALFA (1000+500.5 = 1500.5) and to GAMA (10).
    ASSERT_EQ(jose.size(), 2u);
    EXPECT_DOUBLE_EQ(jose[0].TOTAL, 1500.5);
    // The second argument is an extra clause appended to the condition. Only JOSÉ's February sale
    // is left (GAMA, 10), and a single order is written in the singular.
    const auto umaVenda =
        RankingClientes(*m_banco, CondicaoRankingClientes("00123-JOSÉ D'ÁVILA",
                                                          " AND (TB_VENDAS.DATA_BUSCA BETWEEN '20280201' AND "
                                                          "'20280228')"));
    ASSERT_EQ(umaVenda.size(), 1u);
    EXPECT_EQ(LinhaTotalRankingClientes(umaVenda), "Total: R$ 10,00 - 1 pedido");
    EXPECT_EQ(LinhaTotalRankingClientes({}), "");
}

// MARIA comes first with 3250. CLIENTES counts distinct customers per seller: MARIA has ALFA and
// BETA, JOSÉ has ALFA and GAMA. The total line adds these counts (2 + 2 = 4), so ALFA is counted
// under both sellers even though only three customers exist.
TEST_F(AnaliseVendasTest, RankingDeVendedoresContaPedidosEClientesDistintos) {
    const auto vendedores = RankingVendedores(*m_banco, CondicaoRankingVendedores(""));
    ASSERT_EQ(vendedores.size(), 2u);
    EXPECT_EQ(vendedores[0].VENDEDOR, "00124-MARIA");
    EXPECT_DOUBLE_EQ(vendedores[0].TOTAL, 3250);
    EXPECT_EQ(vendedores[0].PEDIDOS, 2);
    EXPECT_EQ(vendedores[0].CLIENTES, 2);
    EXPECT_EQ(vendedores[1].CLIENTES, 2);
    EXPECT_EQ(LinhaTotalRankingVendedores(vendedores), "Total: R$ 4.760,50 - 5 pedidos - 4 clientes");
}

// Cancelled as the test says; the first question may also run an action (the worker's waits ask it).
class ProgressoTeste : public Progresso {
public:
    // std::exchange empties aoPerguntar before calling it, so the action runs at most once however
    // often the worker asks. The member is mutable so this const override can do that.
    bool Cancelado() const override {
        if (aoPerguntar)
            std::exchange(aoPerguntar, nullptr)();
        return cancelado;
    }

    bool cancelado = false;
    mutable std::function<void()> aoPerguntar;
};

// The request carries only the file path, not m_banco. That is why a lock taken through m_banco
// blocks the worker below.
TEST_F(AnaliseVendasTest, RankingDoTrabalhadorEsperaOTravamentoOuDesisteQuandoCancelado) {
    const PedidoRanking clientes{TipoRanking::Clientes, m_banco->Caminho(), CondicaoRankingClientes("", "")};
    const PedidoRanking vendedores{TipoRanking::Vendedores, m_banco->Caminho(),
                                   CondicaoRankingVendedores("")};
    ProgressoTeste livre;
    const ResultadoRanking porCliente = CalculaRanking(clientes, livre);
    EXPECT_EQ(porCliente.erro, "");
    EXPECT_FALSE(porCliente.cancelado);
    ASSERT_EQ(porCliente.clientes.size(), 3u);
    EXPECT_EQ(porCliente.clientes[1].CLIENTE, "000001-AUTO PEÇAS ALFA");
    EXPECT_DOUBLE_EQ(porCliente.clientes[1].TOTAL, 1750.5);
    const ResultadoRanking porVendedor = CalculaRanking(vendedores, livre);
    ASSERT_EQ(porVendedor.vendedores.size(), 2u);
    EXPECT_EQ(porVendedor.vendedores[0].VENDEDOR, "00124-MARIA");

    // Another connection holds the file: the ranking waits, asking whether to stop, and runs once it is
    // free (here freed at the first question)...
    m_banco->Executa("BEGIN EXCLUSIVE");
    ProgressoTeste espera;
    // Committing on the first question frees the file, so the worker's next attempt succeeds.
    espera.aoPerguntar = [this] { m_banco->Executa("COMMIT"); };
    const ResultadoRanking depois = CalculaRanking(clientes, espera);
    EXPECT_EQ(depois.erro, "");
    EXPECT_EQ(depois.clientes.size(), 3u);

    // ...or, cancelled, gives up: no rows, no error.
    m_banco->Executa("BEGIN EXCLUSIVE");
    ProgressoTeste cancelado;
    cancelado.cancelado = true;
    // Asked at its first wait, the worker stops. The COMMIT comes only after CalculaRanking
    // returns, so the lock is held through the whole attempt.
    const ResultadoRanking desistiu = CalculaRanking(vendedores, cancelado);
    m_banco->Executa("COMMIT");
    EXPECT_TRUE(desistiu.cancelado);
    EXPECT_EQ(desistiu.erro, "");
    EXPECT_TRUE(desistiu.vendedores.empty());
}

// The period runs from the earliest to the latest DATA_BUSCA (20271115 and 20280228), shown as
// dd/mm/yyyy.
TEST_F(AnaliseVendasTest, PeriodoDentroDasVendasDaTabela) {
    const PeriodoVendas periodo = LePeriodoVendas(*m_banco);
    EXPECT_EQ(periodo.InicialBr(), "15/11/2027");
    EXPECT_EQ(periodo.FinalBr(), "28/02/2028");
    EXPECT_EQ(TextoPeriodoDisponivel(periodo),
              "Parâmetro para busca: Período disponível: de 15/11/2027 a 28/02/2028");

    struct Caso {
        const char* inicial;
        const char* final;
        std::string clausula;
        std::string erro;
    };
    // Accepted: the exact bounds; a one-digit day and a two-digit year ("1/12/27" becomes
    // 20271201). A blank initial mask drops the whole clause without error. Rejected: 14/11, a day
    // before the first sale; 31/02, a date that does not exist; 29/02/2028, which exists in the
    // leap year but falls after the last sale; a garbage date; an initial later than the final.
    const Caso casos[] = {
        {"15/11/2027", "28/02/2028", " AND (TB_VENDAS.DATA_BUSCA BETWEEN '20271115' AND '20280228')", ""},
        {"1/12/27", "31/12/2027", " AND (TB_VENDAS.DATA_BUSCA BETWEEN '20271201' AND '20271231')", ""},
        {"  /  /    ", "28/02/2028", "", ""},
        {"14/11/2027", "28/02/2028", "", "Data inicial inválida."},
        {"31/02/2028", "28/02/2028", "", "Data inicial inválida."},
        {"15/11/2027", "29/02/2028", "", "Data final inválida."},
        {"15/11/2027", "99/99/9999", "", "Data final inválida."},
        {"01/02/2028", "01/01/2028", "", "Data inicial maior que a data final."},
    };
    for (const Caso& c : casos) {
        std::string clausula;
        // When the call throws, clausula keeps its empty start, so both expectations hold for the
        // error cases.
        const std::string erro = Erro([&] { clausula = ClausulaPeriodoVendas(c.inicial, c.final, periodo); });
        EXPECT_EQ(erro, c.erro) << c.inicial << " " << c.final;
        EXPECT_EQ(clausula, c.clausula) << c.inicial << " " << c.final;
    }
    // An empty table limits nothing and keeps its fields empty.
    m_banco->Executa("DELETE FROM TB_VENDAS");
    EXPECT_TRUE(LePeriodoVendas(*m_banco).Vazio());
    EXPECT_EQ(TextoPeriodoDisponivel(LePeriodoVendas(*m_banco)), "");
    EXPECT_TRUE(RankingClientes(*m_banco, CondicaoRankingClientes("", "")).empty());
}

// The code "000001" matches the customer's full "code-name" text. The title is that full text.
// Months come in date order, NOV (1000+500.5) before JAN, not in name order.
TEST_F(AnaliseVendasTest, SeriesMensaisEmOrdemDeDataComOTituloDaLinha) {
    const SerieMensal cliente = SerieMensalCliente(*m_banco, CondicaoGraficoClienteCodigo("000001"));
    EXPECT_EQ(cliente.Titulo, "000001-AUTO PEÇAS ALFA");
    ASSERT_EQ(cliente.Meses.size(), 2u);
    EXPECT_EQ(cliente.Meses[0].MESNOME, "NOV");
    EXPECT_DOUBLE_EQ(cliente.Meses[0].TOTAL, 1500.5);
    EXPECT_EQ(cliente.Meses[1].MESNOME, "JAN");

    // The spaces around the seller's name are trimmed. JOSÉ's months are November 2027 and
    // February 2028 (GAMA's 10).
    const SerieMensal vendedor =
        SerieMensalVendedor(*m_banco, CondicaoGraficoVendedor(" 00123-JOSÉ D'ÁVILA "));
    ASSERT_EQ(vendedor.Meses.size(), 2u);
    EXPECT_EQ(vendedor.Meses[1].MESNOME, "FEV");
    // An unknown customer gives a series with no months.
    EXPECT_TRUE(SerieMensalCliente(*m_banco, CondicaoGraficoCliente("000009-NINGUÉM")).Meses.empty());

    // A thirteenth month of the same name is a bar of its own, not added into November.
    Venda("000001-AUTO PEÇAS ALFA", "00123-JOSÉ D'ÁVILA", 7, "20261110", "NOV");
    // The November 2026 sale sorts first, with only its own 7.
    const SerieMensal anoAnterior = SerieMensalCliente(*m_banco, CondicaoGraficoClienteCodigo("000001"));
    ASSERT_EQ(anoAnterior.Meses.size(), 3u);
    EXPECT_DOUBLE_EQ(anoAnterior.Meses[0].TOTAL, 7);
}

TEST(ParticipacaoVendedores, VinteECincoFatiasEOsOutrosNumaSo) {
    // Builds n sellers coded 00001, 00002 and so on. The first 25 have totals 1000, 999, ..., 976
    // and every later one has resto. Each has 3 orders.
    const auto vendedores = [](std::size_t n, double resto) {
        std::vector<FatiaVendedor> totais;
        for (std::size_t i = 0; i < n; ++i)
            totais.push_back(
                {fmt::format("{:05}-VENDEDOR", i + 1), i < 25 ? 1000.0 - static_cast<double>(i) : resto, 3});
        return totais;
    };
    // Exactly 25 sellers fit without any "others" slice.
    const auto exatos = AgrupaParticipacao(vendedores(25, 0));
    EXPECT_EQ(exatos.Fatias.size(), 25u);

    // The 26th seller goes into a 26th slice coded 99999 that states how many sellers it holds. It
    // has their total and 0 orders.
    const auto vinteSeis = AgrupaParticipacao(vendedores(26, 40));
    ASSERT_EQ(vinteSeis.Fatias.size(), 26u);
    EXPECT_EQ(vinteSeis.Fatias[25].VENDEDOR, "99999-OUTROS: 1 VENDEDORES");
    EXPECT_DOUBLE_EQ(vinteSeis.Fatias[25].TOTAL, 40);
    EXPECT_EQ(vinteSeis.Fatias[25].PEDIDOS, 0);

    // Five sellers beyond the 25th, 5 each: one slice totalling 25.
    const auto trinta = AgrupaParticipacao(vendedores(30, 5));
    EXPECT_EQ(trinta.Fatias.back().VENDEDOR, "99999-OUTROS: 5 VENDEDORES");
    EXPECT_DOUBLE_EQ(trinta.Fatias.back().TOTAL, 25);

    // Sellers past the 25th without a positive sum make no slice, but still count in the grand total.
    const auto negativos = AgrupaParticipacao(vendedores(27, -10));
    EXPECT_EQ(negativos.Fatias.size(), 25u);
    // The first 25 sum to 25*1000 - (0+1+...+24) = 25000 - 300. The two extra sellers add -10
    // each, giving 24680.
    EXPECT_DOUBLE_EQ(negativos.TotalGeral, 25 * 1000.0 - 300 - 20);
    EXPECT_EQ(RodapeParticipacao(1234.5), "Total geral: R$ 1.234,50");

    // The seller text is cut to its first 30 characters.
    const auto longo = AgrupaParticipacao({{"00001-REPRESENTAÇÕES COMERCIAIS DO INTERIOR PAULISTA", 10, 1}});
    EXPECT_EQ(longo.Fatias[0].VENDEDOR, "00001-REPRESENTAÇÕES COMERCIAI"); // 30 characters
}

// Starting on 01/12/2027 leaves out the November sales. MARIA keeps 3000+250 = 3250 and JOSÉ only
// the 10 of February.
TEST_F(AnaliseVendasTest, TotaisDosVendedoresNoPeriodo) {
    const auto totais =
        TotaisVendedores(*m_banco, CondicaoParticipacaoVendedores(ClausulaPeriodoVendas(
                                       "01/12/2027", "28/02/2028", LePeriodoVendas(*m_banco))));
    ASSERT_EQ(totais.size(), 2u);
    EXPECT_EQ(totais[0].VENDEDOR, "00124-MARIA");
    EXPECT_DOUBLE_EQ(totais[0].TOTAL, 3250);
    EXPECT_DOUBLE_EQ(totais[1].TOTAL, 10);
}

class HistoricoPedidosTest : public AnaliseVendasTest {
protected:
    // Adds two registered customers and four orders. Order 400013 belongs to customer 000009,
    // which is absent from TB_CLIENTE, and no history result below includes it.
    void SetUp() override {
        AnaliseVendasTest::SetUp();
        m_banco->Executa("INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('000001', 'AUTO PEÇAS ALFA'), "
                         "('000002', 'MECÂNICA BETA')");
        Pedido("400010", "28/12/2027", 100, "00123-JOSÉ D'ÁVILA", "000001");
        Pedido("400011", "03/01/2028", 200, "00123-JOSÉ D'ÁVILA", "000002");
        Pedido("400012", "15/02/2028", 300.25, "00124-MARIA", "000001");
        Pedido("400013", "01/03/2028", 50, "00124-MARIA", "000009"); // customer not registered here
    }
    // The same dd/mm/yyyy date goes into both DATA_HISTORICO and FATURADO. The status is always
    // FATURADO.
    void Pedido(const char* numero, const char* data, double valor, const char* vendedor,
                const char* cliente) {
        m_banco
            ->Prepara("INSERT INTO TB_HISTORICO_PEDIDOS (NUMERO, DATA_HISTORICO, FATURADO, VALOR, "
                      "STATUS_HISTORICO, "
                      "VENDEDOR, CODIGOCLIENTE) VALUES (?, ?, ?, ?, 'FATURADO', ?, ?)")
            .Texto(1, numero)
            .Texto(2, data)
            .Texto(3, data)
            .Real(4, valor)
            .Texto(5, vendedor)
            .Texto(6, cliente)
            .Executa();
    }
    // Order numbers in the order the history query returns them.
    std::vector<std::string> Numeros(const FiltroHistorico& f) {
        std::vector<std::string> numeros;
        for (const auto& l : ConsultaHistorico(*m_banco, f))
            numeros.push_back(l.Pedido);
        return numeros;
    }
};

TEST_F(HistoricoPedidosTest, FiltrosDatasComoDatasEOTotal) {
    using V = std::vector<std::string>;
    EXPECT_EQ(Numeros({}), (V{"400010", "400011", "400012"}));
    // Filter fields by position: seller, customer code, initial date, final date. Empty fields
    // limit nothing.
    EXPECT_EQ(Numeros({"00123-JOSÉ D'ÁVILA", "", "", ""}), (V{"400010", "400011"}));
    // Customer "1" matches code 000001.
    EXPECT_EQ(Numeros({"", "1", "", ""}), (V{"400010", "400012"}));
    // Across the year's end, compared as dates and not as "dd/mm/yyyy" text.
    EXPECT_EQ(Numeros({"", "", "20/12/2027", "10/01/2028"}), (V{"400010", "400011"}));
    // A blank final mask removes only the upper bound. The initial date still applies, and all
    // three orders are on or after 20/12/2027.
    EXPECT_EQ(Numeros({"", "", "20/12/2027", "  /  /    "}), (V{"400010", "400011", "400012"}));

    // The customer's name comes from TB_CLIENTE by code.
    const auto um = ConsultaHistorico(*m_banco, {"", "2", "", ""});
    ASSERT_EQ(um.size(), 1u);
    EXPECT_EQ(um[0].Nome_Cliente, "MECÂNICA BETA");
    EXPECT_EQ(LinhaTotalHistorico(um), "Total: R$ 200,00 - 1 pedido");
    EXPECT_EQ(LinhaTotalHistorico(ConsultaHistorico(*m_banco, {})), "Total: R$ 600,25 - 3 pedidos");
    // Day 32 and month 13 are rejected by the condition builder before any query runs.
    EXPECT_EQ(Erro([&] {
                  CondicaoHistorico({"", "", "32/01/2028", "01/02/2028"});
              }),
              "Data inicial inválida.");
    EXPECT_EQ(Erro([&] { CondicaoHistorico({"", "", "01/01/2028", "1/13/2028"}); }), "Data final inválida.");

    // Two customers sharing a code list each order once.
    m_banco->Executa("INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('000001', 'DUPLICADO')");
    // Still two orders, with no repeat, despite the second TB_CLIENTE row with code 000001.
    EXPECT_EQ(Numeros({"", "1", "", ""}), (V{"400010", "400012"}));
}

TEST_F(HistoricoPedidosTest, CadastrosDosCombosEDasBuscas) {
    // Distinct sellers of the named table, in alphabetical order.
    EXPECT_EQ(VendedoresDistintos(*m_banco, "TB_VENDAS"),
              (std::vector<std::string>{"00123-JOSÉ D'ÁVILA", "00124-MARIA"}));
    EXPECT_EQ(RazaoCliente(*m_banco, "2"), "MECÂNICA BETA");
    // An unknown code gives an empty result that converts to false.
    EXPECT_FALSE(RazaoCliente(*m_banco, "77"));
    // Codes longer than six digits are kept as they are. Shorter ones are trimmed and padded with
    // leading zeros.
    EXPECT_EQ(CodigoClienteSeisDigitos("12345678"), "12345678");
    EXPECT_EQ(CodigoClienteSeisDigitos(" 7 "), "000007");
}

} // namespace
} // namespace sisrep
