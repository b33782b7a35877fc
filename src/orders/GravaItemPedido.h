#pragma once

#include "database/Conexao.h"
#include "orders/ItemPedido.h"

#include <cstdint>
#include <memory>

namespace sisrep {

/// Writes the item: the row of the same product in the same order is updated (one row per product
/// and order), otherwise a row is inserted. An item number not above 0 keeps the stored one on an
/// update and takes the next free one on an insert. Fills `item.IDITENSPEDIDO` and
/// `item.NUMEROITEM` and returns the row's id.
std::int64_t GravaItemPedido(Conexao& conexao, ItemPedido& item);

/// The next item sequence number of the order: the highest `NUMEROITEM` + 1 (1 for an empty order).
std::int64_t PegaNumItemPedido(Conexao& conexao, std::int64_t idPedido);

/// @brief GravaItemPedido for many items of one order: the order's items are read once and the
/// statements prepared once, so a list of thousands is not a search of the whole item table per
/// item. The same rules: one row per product, an item number not above 0 keeps the stored one or
/// takes the next free one. Runs inside the caller's transaction or savepoint.
class GravadorItensPedido {
public:
    GravadorItensPedido(Conexao& conexao, std::int64_t idPedido);
    ~GravadorItensPedido();
    GravadorItensPedido(const GravadorItensPedido&) = delete;
    GravadorItensPedido& operator=(const GravadorItensPedido&) = delete;

    /// Writes `item` (of this gravador's order) as GravaItemPedido does; returns the row's id.
    std::int64_t Grava(ItemPedido& item);

private:
    struct Dados;
    std::unique_ptr<Dados> m_dados;
};

} // namespace sisrep
