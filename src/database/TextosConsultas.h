#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The price line of the product queries: the promotional price shown is the one negotiated with
/// the current customer when there is one.
inline constexpr std::string_view kLinhaPromocaoNegociada =
    "  TB_PRODUTO.PRECO, COALESCE(TB_NEGOCIADO.VALOR,TB_PRODUTO.PROMOCAO) AS \"PROMOCAO::FLOAT\",";
/// Search condition of the similar products of a product.
inline constexpr std::string_view kCondicaoSimilar =
    "(TB_PRODUTO.SIMILAR = :SIMILAR ) AND (TB_PRODUTO.CODIGO <> :CODIGO) AND (TB_PRODUTO.SIMILAR IS NOT "
    "NULL) "
    "AND (TB_PRODUTO.SIMILAR <> '')";
/// Order of the similar products: released first, then by stock.
inline constexpr std::string_view kOrdemSimilar =
    "ORDER BY TB_PRODUTO.LIBERADO DESC, TB_PRODUTO.ESTOQUE DESC, TB_PRODUTO.CODIGO";

/// The lines of a query text ("\n" or "\r\n" separated; a final line break adds no empty line).
std::vector<std::string> LinhasConsulta(std::string_view texto);

/// The text with line `indice` (from 0) replaced. Throws ErroSisrep when the text is shorter.
std::string SubstituiLinha(std::string_view texto, std::size_t indice, std::string_view linha);

/// The text with its second-to-last line (the search condition) replaced.
std::string SubstituiCondicao(std::string_view texto, std::string_view condicao);

/// The text with its second-to-last line replaced by `condicao` and its last (ORDER BY) by `ordem`.
std::string SubstituiCondicaoOrdem(std::string_view texto, std::string_view condicao, std::string_view ordem);

/// @brief The shared query texts that module creation adjusts before any screen opens them.
/// An empty text is left alone.
struct TextosConsultas {
    std::string qrProdutos;
    std::string qrItensPedidoAtualizacao;
    std::string qrItensPromocao;
    std::string qrSimilar;
};

/// Puts the negotiated-price line into the product queries and derives qrSimilar from qrProdutos.
void PreparaTextosConsultas(TextosConsultas& textos);

} // namespace sisrep
