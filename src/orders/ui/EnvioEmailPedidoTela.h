#pragma once

#include "orders/EnvioEmailPedido.h"

#include <cstdint>

class QWidget;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// "En&viar E-mail" of an order, as the order screens do it: writes the order's PDF under its number
/// ("0000045.PDF") and opens the e-mail window to the customer's address, signed and with the kind of
/// document as `origem` reads them (LeDestinoEmailPedido). Failures are shown to the user. True when
/// the server accepted the message.
bool AbreEnvioEmailPedido(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao, std::int64_t idPedido,
                          OrigemEmailPedido origem = OrigemEmailPedido::Digitacao);

} // namespace sisrep
