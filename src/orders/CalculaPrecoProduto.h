#pragma once

#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/TDadosItemPedido.h"

#include <array>

namespace sisrep {

/// Feeds the calculator with the product being entered: the order's billing code ("10000" while
/// it is invalid), the typed quantity (1 while it is not above 0), table and promotional prices
/// (promotion only with "Aplicar Promoção"), the seven typed discounts plus the sleeve slot, the
/// cash discount unless the product refuses it, the packaging, and the state surcharge unless the
/// product refuses it or is sold at its promotional price.
void CalculaPrecoProduto(TDadosItemPedido& calculadora, const DadosProdutoPedido& produto,
                         const ContextoPedido& contexto, double quantidade,
                         const std::array<double, 7>& descontos);

/// The net price shown for the item: R(`VlrLiq` + R(`VlrLiq` × surcharge ÷ 100, 4), 4).
double PrecoLiquidoExibido(const TDadosItemPedido& calculadora, const ContextoPedido& contexto);

/// The net unit price with taxes: the net price shown (PrecoLiquidoExibido, the term's surcharge
/// included) + unit ST + unit IPI on the base `VlrNF` plus its term surcharge; 0 when `VlrLiq` is
/// not above 0. Without an invoiced value there is no tax.
double PrecoLiquidoComImpostos(const TDadosItemPedido& calculadora, const DadosProdutoPedido& produto,
                               const ContextoPedido& contexto);

} // namespace sisrep
