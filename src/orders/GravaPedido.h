#pragma once

#include "database/Conexao.h"
#include "orders/CabecalhoPedido.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

/// Writes the order header: a saved order (`IDPEDIDO` above 0) is updated, a new one is inserted
/// "Aberto", active, not sent, with a products total of 0, and receives its number. `hoje` is
/// "dd/mm/yyyy"; `atualizacao` the stamp of the last full synchronisation. The open-order queue
/// hears of the write through the table's triggers. Returns the order number.
std::int64_t GravaPedido(Conexao& conexao, CabecalhoPedido& cabecalho, const std::string& hoje,
                         const std::string& atualizacao);

/// The header of order `idPedido`, with its term's surcharge; nothing when there is no such order.
std::optional<CabecalhoPedido> CarregaPedido(Conexao& conexao, std::int64_t idPedido);

/// "&Cancelar Pedido": the order stays, "Cancelado", inactive ("C"), changed today.
void CancelaPedido(Conexao& conexao, std::int64_t idPedido, const std::string& hoje);

/// "&Excluir Pedido": the items and the header go, in one unit of work.
void ExcluiPedido(Conexao& conexao, std::int64_t idPedido);

/// Removes one item row.
void ExcluiItemPedido(Conexao& conexao, std::int64_t idItensPedido);

/// "yyyymmdd" of a "dd/mm/yyyy" date (empty when it is no such date).
std::string DataBusca(const std::string& data);

} // namespace sisrep
