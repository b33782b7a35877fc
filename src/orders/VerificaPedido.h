#pragma once

#include "database/Conexao.h"

#include <cstdint>
#include <string>

namespace sisrep {

/// What a fresh read of the order's status says before a write.
struct SituacaoPedido {
    bool Encontrado = false;
    bool Aberto = false;
    std::string STATUS_PEDIDO;
    /// Empty while the order may be changed; otherwise the message the user sees:
    /// "Pedido não localizado." or "Pedido não está mais em aberto. Novo Status: " + status.
    std::string Mensagem;
};

/// Reads `STATUS_PEDIDO` again from the database: another window or a background refresh may have
/// changed it while the order was on screen. Only "Aberto" orders may be written.
SituacaoPedido VerificaPedido(Conexao& conexao, std::int64_t idPedido);

} // namespace sisrep
