/*
 * Tests CondicaoPedidos and ConsultaPedidos. CondicaoPedidos turns a FiltroPedidos (status, order
 * number, client code, start date, end date) into an SQL condition text; each parameterized case
 * expects either that exact text or a specific ErroSisrep message. A database test then inserts
 * three orders into a temporary copy and checks filtering, newest-first order, client and carrier
 * labels, and the total line from LinhaTotalPedidos.
 */
#include "orders/ConsultaPedidos.h"
#include "common/Erro.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

// A case expects an error exactly when erro is non-empty. The test branches on erro, and condicao
// is then left empty.
struct CasoCondicao {
    const char* nome;
    FiltroPedidos filtro;
    std::string condicao; ///< empty: the error `erro` is expected
    std::string erro;
};

// gtest uses this to print the case's name in failure messages and test names instead of raw
// bytes.
void PrintTo(const CasoCondicao& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class CondicaoPedidosTest : public testing::TestWithParam<CasoCondicao> {};

TEST_P(CondicaoPedidosTest, MontaACondicao) {
    const CasoCondicao& c = GetParam();
    if (c.erro.empty()) {
        EXPECT_EQ(CondicaoPedidos(c.filtro), c.condicao);
        return;
    }
    // Passing without a throw fails the case. Only ErroSisrep is caught, and its message must
    // match exactly.
    try {
        CondicaoPedidos(c.filtro);
        FAIL() << "sem erro";
    } catch (const ErroSisrep& e) {
        EXPECT_EQ(std::string(e.what()), c.erro);
    }
}

// The three leading spaces are part of the expected text, since conditions are compared whole.
const std::string kBase = "   (TB_PEDIDO.IDPEDIDO IS NOT NULL)";
const std::string kAberto = kBase + " AND (TB_PEDIDO.STATUS_PEDIDO = 'Aberto')";

// Shows that a client code is padded to six digits ("123" becomes '000123') and that dd/mm/yyyy
// dates become an inclusive yyyymmdd BETWEEN. With only one date there is no date filter, and even
// "99/99/9999" passes. When both dates are bad, the start date's error is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Casos, CondicaoPedidosTest,
    testing::Values(
        CasoCondicao{"SoStatus", {"Aberto", 0, "", "", ""}, kAberto, ""},
        CasoCondicao{"Numero", {"Aberto", 42, "", "", ""}, kAberto + " AND (TB_PEDIDO.IDPEDIDO = 42)", ""},
        CasoCondicao{"ClienteComSeisDigitos",
                     {"Transmitido", 0, "123", "", ""},
                     kBase + " AND (TB_PEDIDO.STATUS_PEDIDO = 'Transmitido') AND (TB_PEDIDO.CODIGOCLIENTE = "
                             "'000123')",
                     ""},
        CasoCondicao{"DuasDatasInclusivas",
                     {"Aberto", 0, "", "01/02/2024", "29/02/2024"},
                     kAberto + " AND (TB_PEDIDO.DATABUSCA BETWEEN '20240201' AND '20240229')",
                     ""},
        CasoCondicao{"SoDataInicialNaoFiltraNemVerifica", {"Aberto", 0, "", "99/99/9999", ""}, kAberto, ""},
        CasoCondicao{"SoDataFinalNaoFiltra", {"Aberto", 0, "", "", "01/02/2024"}, kAberto, ""},
        CasoCondicao{"DataInicialInvalida",
                     {"Aberto", 0, "", "31/02/2024", "01/03/2024"},
                     "",
                     "Data inicial inválida."},
        CasoCondicao{
            "DataFinalInvalida", {"Aberto", 0, "", "01/02/2024", "32/03/2024"}, "", "Data final inválida."},
        CasoCondicao{
            "AInicialEVerificadaPrimeiro", {"Aberto", 0, "", "xx", "yy"}, "", "Data inicial inválida."},
        CasoCondicao{"TudoJunto",
                     {"Cancelado", 7, "9", "01/01/2024", "31/12/2024"},
                     kBase +
                         " AND (TB_PEDIDO.STATUS_PEDIDO = 'Cancelado') AND (TB_PEDIDO.IDPEDIDO = 7) AND "
                         "(TB_PEDIDO.CODIGOCLIENTE = '000009') AND (TB_PEDIDO.DATABUSCA BETWEEN '20240101' "
                         "AND '20241231')",
                     ""}),
    [](const testing::TestParamInfo<CasoCondicao>& caso) { return std::string(caso.param.nome); });

TEST(ConsultaPedidosBanco, ListaFiltraEMostraClienteNovo) {
    test::PastaTemporaria pasta;
    Conexao conexao(test::CopiaBancoAtual(pasta.Pasta()));
    conexao.Executa("INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('000123', 'AUTO PECAS LTDA')");
    // An order with client '0' is labelled from its own RAZAO, as "000000-CLIENTE NOVO". The
    // '000123' order gets its name from TB_CLIENTE.
    conexao.Executa("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, VALOR, DATABUSCA, RAZAO, "
                    "CODIGOTRANSPORTADORA) VALUES ('Aberto', '000123', 10.5, '20240201', '', 1)");
    conexao.Executa("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, VALOR, DATABUSCA, RAZAO, "
                    "CODIGOTRANSPORTADORA) VALUES ('Aberto', '0', 1000, '20240229', 'CLIENTE NOVO', 1)");
    conexao.Executa("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, VALOR, DATABUSCA) VALUES "
                    "('Cancelado', '000123', 5, '20240215')");

    const auto abertos = ConsultaPedidos(conexao, {"Aberto", 0, "", "01/02/2024", "29/02/2024"});
    ASSERT_EQ(abertos.size(), 2u);
    EXPECT_GT(abertos[0].IDPEDIDO, abertos[1].IDPEDIDO); // newest first
    EXPECT_EQ(abertos[0].Cliente, "000000-CLIENTE NOVO");
    EXPECT_EQ(abertos[1].Cliente, "000123-AUTO PECAS LTDA");
    EXPECT_EQ(abertos[1].Transportadora.substr(0, 6), "00001-");
    // 10.50 + 1000 gives "1.010,50" with Brazilian separators; two orders use the plural
    // "pedidos", one the singular.
    EXPECT_EQ(LinhaTotalPedidos(abertos), "Total: R$ 1.010,50 - 2 pedidos");

    const auto doCliente = ConsultaPedidos(conexao, {"Aberto", 0, "123", "", ""});
    ASSERT_EQ(doCliente.size(), 1u);
    EXPECT_EQ(LinhaTotalPedidos(doCliente), "Total: R$ 10,50 - 1 pedido");
    // An end date of 28/02 excludes the order dated 20240229, leaving one.
    EXPECT_TRUE(ConsultaPedidos(conexao, {"Aberto", 0, "", "01/02/2024", "28/02/2024"}).size() == 1u);
    EXPECT_EQ(LinhaTotalPedidos({}), "");
    const auto cancelados = ConsultaPedidos(conexao, {"Cancelado", 0, "", "", ""});
    ASSERT_EQ(cancelados.size(), 1u);
    // The cancelled order has no CODIGOTRANSPORTADORA, so its carrier label is empty.
    EXPECT_EQ(cancelados[0].Transportadora, "") << "sem transportadora, nada de \"00000-\"";
}

} // namespace
} // namespace sisrep
