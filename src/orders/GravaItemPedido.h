#pragma once

#include "database/Conexao.h"
#include "orders/ItemPedido.h"

#include <cstdint>

namespace sisrep {

/// Writes the item: the row of the same product in the same order is updated (one row per product
/// and order), otherwise a row is inserted. An item number not above 0 keeps the stored one on an
/// update and takes the next free one on an insert. Fills `item.IDITENSPEDIDO` and
/// `item.NUMEROITEM` and returns the row's id.
std::int64_t GravaItemPedido(Conexao& conexao, ItemPedido& item);

/// The next item sequence number of the order: the highest `NUMEROITEM` + 1 (1 for an empty order).
std::int64_t PegaNumItemPedido(Conexao& conexao, std::int64_t idPedido);

} // namespace sisrep
