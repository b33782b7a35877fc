/*
 * Builds SQL query text from named parts and adjusts the shared query texts before any screen uses
 * them. PreparaTextosConsultas puts the negotiated-price line into each non-empty product query,
 * then copies qrProdutos into qrSimilar with its own condition and order.
 */
#include "database/TextosConsultas.h"

namespace sisrep {

bool PartesConsulta::Vazia() const {
    return selecao.empty() && preco.empty() && colunas.empty() && juncoes.empty() && condicao.empty() &&
           ordem.empty();
}

std::string PartesConsulta::Texto() const {
    std::string texto;
    const auto acrescenta = [&texto](std::string_view parte) {
        if (!parte.empty()) {
            texto += parte;
            texto += '\n';
        }
    };
    acrescenta(selecao);
    acrescenta(preco);
    acrescenta(colunas);
    acrescenta(juncoes);
    // The "WHERE" line appears only with a condition, so condition "A" adds "WHERE\nA\n" and an
    // empty one adds nothing.
    if (!condicao.empty()) {
        acrescenta("WHERE");
        acrescenta(condicao);
    }
    acrescenta(ordem);
    return texto;
}

void PreparaTextosConsultas(TextosConsultas& textos) {
    for (PartesConsulta* consulta :
         {&textos.qrProdutos, &textos.qrItensPedidoAtualizacao, &textos.qrItensPromocao})
        if (!consulta->Vazia())
            consulta->preco = kLinhaPromocaoNegociada;
    // qrSimilar is copied after the price line is set, so it inherits the negotiated-price line;
    // an empty qrProdutos leaves qrSimilar as it was.
    if (!textos.qrProdutos.Vazia()) {
        textos.qrSimilar = textos.qrProdutos;
        textos.qrSimilar.condicao = kCondicaoSimilar;
        textos.qrSimilar.ordem = kOrdemSimilar;
    }
}

} // namespace sisrep
