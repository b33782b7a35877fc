#pragma once

#include "cli/Comandos.h"

namespace sisrep::cli {

/// "pedido SUBCOMANDO ...": one local order (transmitir, ...).
int ComandoPedido(const ContextoCli& contexto);
/// "pedidos [--status S]": the local orders.
int ComandoPedidos(const ContextoCli& contexto);

} // namespace sisrep::cli
