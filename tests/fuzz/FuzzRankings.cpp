// libFuzzer target: the server's answers behind the rankings: products sold and products invoiced.
#include "EntradaFuzz.h"
#include "analytics/ConsultasServidor.h"

// Each list drawn from the input as a VendasProdutosJSON answer is read on its own; a refusal with
// ErroSisrep ends only that list.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const auto entrada = sisrep::fuzz::Entrada(dados, tamanho);
    for (const auto& lista : sisrep::fuzz::Listas(entrada, "VendasProdutosJSON")) {
        try {
            std::vector<sisrep::LinhaRankingProduto> produtos;
            double total = 0;
            // The count and total this read fills are fed straight into the total line, so that
            // line is also built from fuzzed values.
            sisrep::LeRankingProdutos(lista, produtos, total);
            (void)sisrep::LinhaTotalRankingProdutos(produtos.size(), "produtos", total);
        } catch (const sisrep::ErroSisrep&) {
        }
    }
    // The same input is read a second time, as a ConsultaFatProJSON answer.
    for (const auto& lista : sisrep::fuzz::Listas(entrada, "ConsultaFatProJSON")) {
        try {
            std::vector<sisrep::LinhaProdutoFaturado> saidas;
            sisrep::LeProdutosFaturados(lista, saidas);
        } catch (const sisrep::ErroSisrep&) {
        }
    }
    return 0;
}
