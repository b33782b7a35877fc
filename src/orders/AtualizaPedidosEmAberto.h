#pragma once

#include "common/Progresso.h"
#include "database/Conexao.h"
#include "orders/AtualizaItensPedido.h"
#include "orders/ParametrosPrecificacao.h"

#include <cstdint>
#include <optional>

namespace sisrep {

/// Reprices one stored order and totals it again inside the caller's transaction: its items with
/// the current catalogue, then the products total, the term surcharge and the freight of its rule
/// (used when the order had freight, as the order screen reloads it). Returns the item that keeps
/// the order from being priced, with nothing written. `padrao` as in RecalculaItensPedido.
std::optional<ItemNaoRecalculavel> RecalculaPedido(Conexao& conexao, std::int64_t idPedido,
                                                   const ParametrosPrecificacao& parametros,
                                                   const std::optional<std::array<double, 7>>& padrao = {});

/// The synchronisation step that reprices every order still "Aberto" after the catalogue was
/// refreshed, in one transaction, advancing the gauge per order and writing its log lines. An order
/// with an item that cannot be priced is left as it was, with a line naming the item. Any other
/// error rolls everything back and writes the failure line; it never throws, and returns false then,
/// because this step's failure must not fail the run.
bool AtualizaPedidosEmAberto(Conexao& conexao, const ParametrosPrecificacao& parametros,
                             Progresso& progresso);

} // namespace sisrep
