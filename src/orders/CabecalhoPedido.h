#pragma once

#include "orders/TDadosNovoCliente.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

/// @brief The header of one local order (`TB_PEDIDO`) as the order entry writes and reloads it.
struct CabecalhoPedido {
    std::int64_t IDPEDIDO = 0; ///< 0 until the first save
    std::string DATAPEDIDO;    ///< "dd/mm/yyyy"
    std::string STATUS_PEDIDO = "Aberto";
    /// The customer code as read ("000101"), "0" for a customer not yet registered, empty for none.
    std::string CODIGOCLIENTE;
    /// The payment condition ("030/060/090", or the cash tier's text); both condition columns get it.
    std::string CondicaoPagamento;
    std::int64_t CODIGOTRANSPORTADORA = 0;
    std::string CODIGOFATURAMENTO = "10000";
    bool COTACAO = false;
    bool RETIRA = false;
    bool PICADO = false;
    bool COMPLEMENTO = false;
    bool MIFF = false;
    bool AVISTA = false;
    bool DESCONTOMANGA = false;
    bool ADICIONAL_ESTADO = false;
    bool APLICAR_PROMOCAO = false;
    std::string TIPOFRETE = "FOB";
    double VALORFRETE = 0;
    std::string OBSERVACOES; ///< at most 200 characters
    TDadosNovoCliente NovoCliente;
    /// The cash-discount tier (`TB_DESCONTO_AV.CODIGO`) of an order paid à vista; 0 (no tier) is
    /// stored as such, a tier only when the order is paid à vista.
    std::optional<std::int64_t> DESCONTO_AVISTA;
    /// The branch: 0 for an order typed here, −1 for one generated from the distributor's balances.
    /// Written on the first save only.
    std::int64_t FILIAL = 0;
    std::int64_t CODIGOPRAZO = 0; ///< the payment term (`TB_PRAZO.CODIGO`)

    // Read back on load only.
    double VALOR = 0;
    double AcrescimoPrazo = 0; ///< `TB_PRAZO.ACRESCIMO` of the term; 0 without one
};

} // namespace sisrep
