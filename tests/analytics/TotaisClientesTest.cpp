// The per-customer sums of the customer ranking against a plain map summed row by row: the same
// customers, the same doubles, the same order, also when every text collides in the table.
#include "analytics/TotaisClientes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace sisrep {
namespace {

struct Venda {
    std::string cliente;
    double valor;
};

std::vector<LinhaRankingCliente> Referencia(const std::vector<Venda>& vendas) {
    std::map<std::string, LinhaRankingCliente> somas;
    for (const Venda& v : vendas) {
        LinhaRankingCliente& l = somas[v.cliente];
        l.CLIENTE = v.cliente;
        l.TOTAL += v.valor;
        ++l.PEDIDOS;
    }
    std::vector<LinhaRankingCliente> linhas;
    for (auto& [cliente, linha] : somas)
        linhas.push_back(std::move(linha));
    std::stable_sort(
        linhas.begin(), linhas.end(),
        [](const LinhaRankingCliente& a, const LinhaRankingCliente& b) { return a.TOTAL > b.TOTAL; });
    return linhas;
}

// Customers whose texts are short, exactly as long as an entry holds (40), one longer, very long,
// empty, or prefixes of one another; values in cents that make equal totals by different roads.
std::vector<Venda> Vendas(int clientes, int porCliente) {
    std::vector<std::string> nomes{"",
                                   "000001",
                                   "000001-A",
                                   "000001-AB",
                                   std::string(40, 'X'),
                                   std::string(41, 'X'),
                                   std::string(300, 'Y') + "-AUTO PEÇAS"};
    for (int c = 0; static_cast<int>(nomes.size()) < clientes; ++c)
        nomes.push_back((c % 7 == 0 ? "0" : "") + std::to_string(100000 + c) + "-CLIENTE " +
                        std::to_string(c) + std::string(static_cast<std::size_t>(c % 45), 'Z'));
    std::vector<Venda> vendas;
    std::uint64_t semente = 11;
    for (int volta = 0; volta < porCliente; ++volta) {
        for (std::size_t c = 0; c < nomes.size(); ++c) {
            semente = semente * 6364136223846793005ULL + 1442695040888963407ULL;
            // A third of the customers buy round values only, so many totals tie.
            const double valor = c % 3 == 0 ? 100.0 * static_cast<double>(volta % 2 + 1)
                                            : static_cast<double>((semente >> 33) % 100000) / 100;
            vendas.push_back({nomes[(c * 7919 + static_cast<std::size_t>(volta)) % nomes.size()], valor});
        }
    }
    return vendas;
}

std::uint64_t HashUnico(std::string_view) {
    return 0x1234567800000005ULL;
}
std::uint64_t HashDoTamanho(std::string_view texto) {
    return texto.size() % 3;
}

struct Caso {
    const char* nome;
    TotaisClientes::FuncaoHash hash;
    int clientes;
};

void PrintTo(const Caso& caso, std::ostream* saida) {
    *saida << caso.nome;
}

class TotaisClientesTest : public testing::TestWithParam<Caso> {};

TEST_P(TotaisClientesTest, IgualAUmaSomaLinhaALinha) {
    const Caso caso = GetParam();
    const std::vector<Venda> vendas = Vendas(caso.clientes, 6);
    TotaisClientes totais(caso.hash);
    for (const Venda& v : vendas)
        totais.Soma(v.cliente, v.valor);
    const auto obtido = totais.Ranking();
    const auto esperado = Referencia(vendas);
    ASSERT_EQ(obtido.size(), esperado.size());
    for (std::size_t i = 0; i < esperado.size(); ++i) {
        ASSERT_EQ(obtido[i].CLIENTE, esperado[i].CLIENTE) << "posição " << i;
        ASSERT_EQ(obtido[i].TOTAL, esperado[i].TOTAL) << esperado[i].CLIENTE;
        ASSERT_EQ(obtido[i].PEDIDOS, esperado[i].PEDIDOS) << esperado[i].CLIENTE;
    }
    // Asked again, the same ranking: nothing is summed twice.
    EXPECT_EQ(totais.Ranking().size(), esperado.size());
    EXPECT_EQ(totais.Ranking().front().TOTAL, esperado.front().TOTAL);
}

INSTANTIATE_TEST_SUITE_P(Hashes, TotaisClientesTest,
                         testing::Values(Caso{"Padrao", TotaisClientes::HashPadrao, 5000},
                                         Caso{"TodosColidem", HashUnico, 300},
                                         Caso{"PoucosLugares", HashDoTamanho, 300}),
                         [](const testing::TestParamInfo<Caso>& c) { return std::string(c.param.nome); });

TEST(TotaisClientes, SemVendasNenhumCliente) {
    TotaisClientes totais;
    EXPECT_TRUE(totais.Ranking().empty());
}

} // namespace
} // namespace sisrep
