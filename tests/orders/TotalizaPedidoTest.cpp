// The totals of an order computed from its items and its freight, without a database.
#include "orders/TotalizaPedido.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace sisrep {
namespace {

// Builds one item: the gross unit price is the NF price when positive, else the OS price, so it is
// non-zero whenever either part has a price, and QUANTIDADE is the sum of both parts. For example,
// Item(1, 10, 2, 9) gives QUANTIDADE 3 and VALORUNITARIO 10.
ItemTotalizacao Item(double quantidadeNF, double valorNF, double quantidadeOS = 0, double valorOS = 0,
                     double peso = 0) {
    ItemTotalizacao item;
    item.VALORUNITARIO = valorNF > 0 ? valorNF : valorOS;
    item.QUANTIDADE = quantidadeNF + quantidadeOS;
    item.QUANTIDADENF = quantidadeNF;
    item.VALORNF = valorNF;
    item.QUANTIDADEOS = quantidadeOS;
    item.VALOROS = valorOS;
    item.PESO = peso;
    return item;
}

// Adds the per-unit payment-term expense, IPI and ST to a copy of the item. In kDoisItens the
// expense 1.2345 on 2 units gives 2.469, which the totals round to 2.47.
ItemTotalizacao ComImpostos(ItemTotalizacao item, double despesaNF, double ipi, double st) {
    item.DESPESANF = despesaNF;
    item.IPI = ipi;
    item.ST = st;
    return item;
}

// The cases below show that freight enters the totals only when both UsaFrete and RegraFrete are
// set; clearing either one gives Frete 0.
OpcoesTotalizacao Frete(bool usa, bool regra, double valor) {
    OpcoesTotalizacao opcoes;
    opcoes.UsaFrete = usa;
    opcoes.RegraFrete = regra;
    opcoes.ValorFrete = valor;
    return opcoes;
}

// One row of the table: the inputs, the numeric results, and the four formatted lines exactly as
// the screen shows them, in Brazilian number format.
struct Caso {
    const char* nome;
    std::vector<ItemTotalizacao> itens;
    OpcoesTotalizacao opcoes;
    std::int64_t itensContados;
    double total; ///< the products alone, as stored in VALOR
    double frete;
    std::string linhaTotal;
    std::string linhaTotalImposto;
    std::string linhaItens;
    std::string linhaPeso;
};

// Names the case in the test's output instead of dumping its bytes.
void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class TotaisPedidoCalculados : public ::testing::TestWithParam<Caso> {};

// Computes the totals once and checks every field. Total uses a tolerance because it is a sum of
// quantity × price products, while Frete is compared exactly.
TEST_P(TotaisPedidoCalculados, DosItensEDoFrete) {
    const Caso& c = GetParam();
    const TotaisPedido t = CalculaTotaisPedido(c.itens, c.opcoes);
    EXPECT_EQ(t.Itens, c.itensContados);
    EXPECT_NEAR(t.Total, c.total, 1e-9);
    EXPECT_DOUBLE_EQ(t.Frete, c.frete);
    EXPECT_EQ(t.LinhaTotal, c.linhaTotal);
    EXPECT_EQ(t.LinhaTotalImposto, c.linhaTotalImposto);
    EXPECT_EQ(t.LinhaItens, c.linhaItens);
    EXPECT_EQ(t.LinhaPeso, c.linhaPeso);
}

// Has a quantity and an NF value but a gross price of 0. The cases show such an item adds nothing
// to Itens, pieces, Total or weight.
ItemTotalizacao SemPreco() {
    ItemTotalizacao item = Item(3, 5);
    item.VALORUNITARIO = 0;
    return item;
}

// Shared input: products 1 × 10 + 2 × 1234.5 = 2479, pieces 1 + 2 = 3, weight 1 × 0.5 + 2 × 1 =
// 2.5 kg. With taxes, 2511.47 + 3.33 + 1.11 = 2515.91.
const std::vector<ItemTotalizacao> kDoisItens = {Item(1, 10, 0, 0, 0.5),
                                                 ComImpostos(Item(2, 1234.5, 0, 0, 1), 1.2345, 3.333, 1.114)};

// Each case is named after its nome, so every name must be unique and a valid test identifier.
INSTANTIATE_TEST_SUITE_P(
    Casos, TotaisPedidoCalculados,
    ::testing::Values(
        Caso{"SemItens",
             {},
             Frete(true, true, 30),
             0,
             0,
             30,
             "Total do Pedido: R$",
             "Total do Pedido C/ Imposto: R$",
             "",
             ""},
        // An item without a gross price is dropped when stored, so it never counts.
        Caso{"SoItemSemPreco",
             {SemPreco()},
             {},
             0,
             0,
             0,
             "Total do Pedido: R$",
             "Total do Pedido C/ Imposto: R$",
             "",
             ""},
        Caso{"UmItem",
             {Item(1, 10, 0, 0, 0.5), SemPreco()},
             {},
             1,
             10,
             0,
             "Total do Pedido: R$ 10,00",
             "Total do Pedido C/ Imposto: R$ 10,00",
             "1 Item  / 1 Peça",
             "Peso Total: 0,500 KG"},
        // 10 + 2469 + 30 freight; term 2 × 1,2345 = 2,469 → 2,47; IPI 3,33 and ST 1,11 rounded apart.
        Caso{"FreteDespesasEImpostos", kDoisItens, Frete(true, true, 30), 2, 2479, 30,
             "Total do Pedido: R$ 2.511,47", "Total do Pedido C/ Imposto: R$ 2.515,91", "2 Itens  / 3 Peças",
             "Peso Total: 2,500 KG"},
        Caso{"UsarFreteDesmarcado", kDoisItens, Frete(false, true, 30), 2, 2479, 0,
             "Total do Pedido: R$ 2.481,47", "Total do Pedido C/ Imposto: R$ 2.485,91", "2 Itens  / 3 Peças",
             "Peso Total: 2,500 KG"},
        Caso{"SemRegraDeFrete", kDoisItens, Frete(true, false, 30), 2, 2479, 0,
             "Total do Pedido: R$ 2.481,47", "Total do Pedido C/ Imposto: R$ 2.485,91", "2 Itens  / 3 Peças",
             "Peso Total: 2,500 KG"},
        // Part billed with the invoice, part without: both count, each at its own price.
        Caso{"NotaEOutraSaida",
             {Item(1, 10, 2, 9, 0.25)},
             {},
             1,
             28,
             0,
             "Total do Pedido: R$ 28,00",
             "Total do Pedido C/ Imposto: R$ 28,00",
             "1 Item  / 3 Peças",
             "Peso Total: 0,750 KG"}),
    [](const ::testing::TestParamInfo<Caso>& caso) { return std::string(caso.param.nome); });

} // namespace
} // namespace sisrep
