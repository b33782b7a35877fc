#pragma once

#include "database/TextosConsultas.h"

#include <string>
#include <string_view>

namespace sisrep {

/// The condition of the product query as stored, before any search replaces it.
inline constexpr std::string_view kCondicaoProdutosInicial = "  (TB_PRODUTO.IDPRODUTO IS NOT NULL)";
/// The condition every catalogue search starts from.
inline constexpr std::string_view kCondicaoProdutosBusca = " (TB_PRODUTO.IDPRODUTO IS NOT NULL)";
/// The order of the product query.
inline constexpr std::string_view kOrdemProdutos = "ORDER BY TB_PRODUTO.CODIGO";

/// @brief The shared product query `qrProdutos` as stored, one column group per
/// line; its price line still holds the plain promotional price that start-up
/// replaces by the negotiated one. Parameters: ESTADO (text), CLIENTE (text,
/// six digits), IDCLIENTE (double), ID_FILIAL (integer).
const PartesConsulta& PartesQrProdutosArmazenado();
/// The stored parts as text.
const std::string& TextoQrProdutosArmazenado();

/// `qrProdutos` as the program runs it: the stored parts with the negotiated
/// price line.
const PartesConsulta& PartesQrProdutos();
const std::string& TextoQrProdutos();
/// `qrProdutos` with `condicao` as its search condition and `ordem` as its
/// ORDER BY.
std::string TextoQrProdutos(std::string_view condicao, std::string_view ordem = kOrdemProdutos);
/// The index the catalogue's searches walk to read the products in code order.
inline constexpr std::string_view kIndiceCodigoProdutos = "IDX_TB_PRODUTO_CODIGO";
/// `qrProdutos` with `condicao`, walking the products through the code index instead of sorting what
/// the condition found: the same rows in the same order, the first of them out long before the
/// condition has been evaluated over the whole catalogue.
std::string TextoQrProdutosPeloCodigo(std::string_view condicao);
/// `qrSimilar`: `qrProdutos` with the similar-products condition and order
/// (parameters SIMILAR, CODIGO).
const std::string& TextoQrSimilar();

} // namespace sisrep
