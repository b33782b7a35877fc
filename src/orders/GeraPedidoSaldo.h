#pragma once

#include "common/SessaoSistema.h"
#include "database/Conexao.h"

#include <cstdint>
#include <string>

namespace sisrep {

/// "&Gerar Pedido" of the order status screen: a new open order for the customer, with the customer's
/// billing code ("10000" when blank), payment condition and carrier (1 when none), and no items yet;
/// the items still owed are added by the order entry screen. For a customer's own program the
/// customer is the logged-in one. `hoje` is "dd/mm/yyyy". Returns the new order's number; throws
/// when the customer is not in the local table, since an order for no one could not be priced.
std::int64_t GeraPedidoSaldo(Conexao& conexao, const TSessaoSistema& sessao, double codigoCliente,
                             const std::string& hoje);

} // namespace sisrep
