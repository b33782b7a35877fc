#pragma once

#include "database/Conexao.h"
#include "orders/ContextoPedido.h"
#include "orders/ParametrosPrecificacao.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

/// A stored order's header as its repricing reads it.
struct PedidoArmazenado {
    std::int64_t IDPEDIDO = 0;
    std::string STATUS_PEDIDO;
    std::string CODIGOCLIENTE;
    /// The customer code as a number; 0 for a customer not yet registered.
    std::int64_t CodigoCliente = 0;
    bool AVista = false;
    double VALORFRETE = 0;
    ContextoPedido Contexto;
};

/// Reads the order `idPedido` with its cash-discount tier, payment term, state surcharge and the
/// customer's tax profile; nothing when the order does not exist. A registered customer that is no
/// longer in `TB_CLIENTE` is profiled from the order's own snapshot, as a new one.
std::optional<PedidoArmazenado> CarregaContextoPedido(Conexao& conexao, std::int64_t idPedido,
                                                      const ParametrosPrecificacao& parametros);

/// The customer code as written in the customer and negotiated-price tables: six digits.
std::string CodigoClienteSeisDigitos(std::int64_t codigo);

} // namespace sisrep
