#pragma once

#include "fiscal/CalculaST.h"
#include "fiscal/PerfilFiscalCliente.h"

#include <string>

namespace sisrep {

/// @brief The order-level values that price every item of one order: the header's choices, the
/// customer's tax profile and the company flags.
struct ContextoPedido {
    std::string CodFat = "10000"; ///< the order's billing split code
    bool AplicarPromocao = true;  ///< "Aplicar Promoção": promotional prices are used
    bool AdicionalUF = false;     ///< "Adicional UF": the state surcharge applies
    /// The state surcharge, % (`TB_ESTADO.DESCONTO` of the customer's state); 0 when not applied.
    double AdicionalEstado = 0;
    /// The cash-discount %, of the chosen tier; 0 when the order is not paid à vista.
    double DescontoAvista = 0;
    /// The sleeve discount handed to the items; the order entry always passes 0.
    double DescontoManga = 0;
    /// The payment term's surcharge, %; 0 when paid à vista or the term has none.
    double Acrescimo = 0;
    int DecimaisArred = 2;         ///< the company's rounding decimals
    bool DescontoPromocao = false; ///< the company lets discounts apply to promotional prices
    PerfilFiscalCliente Perfil;
    DadosFiscaisEmpresa Empresa;
};

} // namespace sisrep
