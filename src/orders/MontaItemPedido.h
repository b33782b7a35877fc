#pragma once

#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/ItemPedido.h"

#include <array>
#include <cstdint>

namespace sisrep {

/// The largest quantity of an item: what the quantity field shows whole ("999.999,99").
inline constexpr double kQuantidadeMaximaItem = 999999.99;
inline constexpr const char* kMensagemQuantidadeMaxima = "Quantidade maior que a permitida (999.999,99).";

/// What the entry panel holds when the user adds a product to an order.
struct EntradaItemPedido {
    std::int64_t IDPEDIDO = 0;
    DadosProdutoPedido Produto;        ///< the product found for the typed code
    double Quantidade = 0;             ///< as typed
    std::array<double, 7> Descontos{}; ///< `edDesconto01`..`07`
    std::int64_t NUMEROITEM = 0;       ///< the item sequence of the panel
};

/// Checks the entry and builds its `TB_ITENS_PEDIDO` row: the quantity rounded to the sales
/// multiple, the prices of the calculator, and the discount columns as stored (a positive discount
/// that a promotional price ignores is stored as 0). Throws ErroItemPedido, with the message the
/// user sees, for an invalid billing code, an empty code or description, a quantity that is not a
/// positive number or that exceeds kQuantidadeMaximaItem (also once rounded), a zero net price, a product not
/// released, or discounts above the maximums.
ItemPedido MontaItemPedido(const EntradaItemPedido& entrada, const ContextoPedido& contexto);

} // namespace sisrep
