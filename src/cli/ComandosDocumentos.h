#pragma once

#include "cli/Comandos.h"

namespace sisrep::cli {

/// "pedido pdf ID [ARQUIVO]": the order's PDF in the configured layout; prints its path.
int PedidoPdf(const ContextoCli& contexto);
/// "pedido email ID DESTINATARIO [--tipo pedido|cotacao|complemento]": the order's PDF by e-mail.
int PedidoEmail(const ContextoCli& contexto);

} // namespace sisrep::cli
