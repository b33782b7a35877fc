#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The price line of the product queries: the promotional price shown is the
/// one negotiated with the current customer when there is one.
inline constexpr std::string_view kLinhaPromocaoNegociada =
    "  TB_PRODUTO.PRECO, COALESCE(TB_NEGOCIADO.VALOR,TB_PRODUTO.PROMOCAO) AS "
    "\"PROMOCAO::FLOAT\",";
/// Search condition of the similar products of a product.
inline constexpr std::string_view kCondicaoSimilar =
    "(TB_PRODUTO.SIMILAR = :SIMILAR ) AND (TB_PRODUTO.CODIGO <> :CODIGO) AND "
    "(TB_PRODUTO.SIMILAR IS NOT "
    "NULL) "
    "AND (TB_PRODUTO.SIMILAR <> '')";
/// Order of the similar products: released first, then by stock.
inline constexpr std::string_view kOrdemSimilar =
    "ORDER BY TB_PRODUTO.LIBERADO DESC, TB_PRODUTO.ESTOQUE DESC, "
    "TB_PRODUTO.CODIGO";

/// @brief A query text kept in named parts, so that replacing one of them (the
/// price line, the search condition, the order) can never shift or overwrite
/// another.
///
/// Texto() writes the parts in this order, each on its own line(s) and followed
/// by a line break; an empty part is left out, and a condition is preceded by a
/// line "WHERE".
struct PartesConsulta {
    std::string selecao;  ///< "SELECT" and the columns before the price line
    std::string preco;    ///< the line of the price and promotion columns
    std::string colunas;  ///< the columns after the price line
    std::string juncoes;  ///< FROM and the joins
    std::string condicao; ///< the search condition
    std::string ordem;    ///< the ORDER BY

    bool Vazia() const;
    std::string Texto() const;
};

/// @brief The shared query texts that module creation adjusts before any screen
/// opens them. An empty query is left alone.
struct TextosConsultas {
    PartesConsulta qrProdutos;
    PartesConsulta qrItensPedidoAtualizacao;
    PartesConsulta qrItensPromocao;
    PartesConsulta qrSimilar;
};

/// Puts the negotiated-price line into the product queries and derives
/// qrSimilar from qrProdutos.
void PreparaTextosConsultas(TextosConsultas& textos);

} // namespace sisrep
