#pragma once

#include "database/Conexao.h"
#include "server/TFDJSONDataSets.h"
#include "server/TipoCampo.h"

#include <cstdint>
#include <vector>

namespace sisrep {

/// The header table of a transmitted order, as the server receives it.
inline constexpr const char* kTabelaCabecalhoPedido = "qrPedidoConsulta";
/// The item table of a transmitted order.
inline constexpr const char* kTabelaItensPedido = "qrItensPedidoConsulta";

/// The columns of the header table, in order, with their wire types: the contract with the server,
/// which refuses any other column.
const std::vector<DefinicaoCampo>& ColunasCabecalhoPedido();
/// The columns of the item table, in order, with their wire types.
const std::vector<DefinicaoCampo>& ColunasItensPedido();

/// The two tables sent with the order: its header (with the cash tier's discount and minimum) and its
/// items in entry order (with the product's prices and discounts and the customer's code of the
/// product). The item net value is the stored one, without the payment term's surcharge. An order
/// that does not exist is an ErroSisrep.
TFDJSONDataSets MontaPayloadPedido(Conexao& conexao, std::int64_t idPedido);

} // namespace sisrep
