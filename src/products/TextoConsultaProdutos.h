#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The condition line of the product query as stored, before any search rewrites it.
inline constexpr std::string_view kCondicaoProdutosInicial = "  (TB_PRODUTO.IDPRODUTO IS NOT NULL)";
/// The condition every catalogue search starts from.
inline constexpr std::string_view kCondicaoProdutosBusca = " (TB_PRODUTO.IDPRODUTO IS NOT NULL)";

/// @brief The text of the shared product query `qrProdutos` as stored, one column group per line;
/// line 7 still holds the plain promotional price that start-up replaces by the negotiated one.
/// The second-to-last line is the search condition, the last the ORDER BY.
/// Parameters: ESTADO (text), CLIENTE (text, six digits), IDCLIENTE (double), ID_FILIAL (integer).
const std::string& TextoQrProdutosArmazenado();

/// `qrProdutos` as the program runs it: the stored text with the negotiated price line.
const std::string& TextoQrProdutos();
/// `qrSimilar`: `qrProdutos` with the similar-products condition and order (parameters SIMILAR, CODIGO).
const std::string& TextoQrSimilar();

} // namespace sisrep
