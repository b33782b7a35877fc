#pragma once

#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/ItemPedido.h"

#include <array>
#include <optional>

namespace sisrep {

/// The stored item repriced with the product's current prices and the order's current header.
/// Its discounts are `padrao` when given, else its stored ones (a positive discount that a
/// promotional price ignores becomes 0); a list whose combined discount exceeds the product's
/// maximums gets the product's maximums instead. Quantity, `NUMEROITEM` and the keys are kept.
/// A product that no longer exists is passed with `PRECO` 0: the item then has no price.
/// The stored quantity must be a positive number (see QuantidadeRecalculavel).
ItemPedido RecalculaItemPedido(const ItemPedido& armazenado, const DadosProdutoPedido& produto,
                               const ContextoPedido& contexto,
                               const std::optional<std::array<double, 7>>& padrao);

/// False for a stored quantity that is not a positive number: the item cannot be priced.
bool QuantidadeRecalculavel(double quantidade);

} // namespace sisrep
