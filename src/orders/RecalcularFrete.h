#pragma once

#include "database/Conexao.h"

#include <cstdint>
#include <string>

namespace sisrep {

/// @brief What the freight rule gives for an order, for the screen's freight controls.
struct RegraFreteAplicada {
    bool RegraFrete = false; ///< a rule exists for the customer's state and city (`bRegraFrete`)
    double Frete = 0;        ///< the rule's freight while the order is below its free-freight minimum
    std::string TipoFrete;   ///< "CIF" without freight, "FOB" with it (empty without a rule)
    bool Visivel = false;    ///< freight label, bevel and "Usar Frete:" shown: a freight above 0
};

/// The freight rule of the order's customer location: a rule for the customer's city wins over the
/// state-wide one (city 9999999); freight is due while the rule's `VALORMINIMO` is above the order's
/// stored products total `VALOR`. A customer without a `TB_CLIENTE` row (a new one) has no rule.
RegraFreteAplicada RecalcularFrete(Conexao& conexao, std::int64_t idPedido);

} // namespace sisrep
