#pragma once

#include "fiscal/DadosFiscaisProduto.h"
#include "fiscal/PerfilFiscalCliente.h"

#include <string>

namespace sisrep {

/// The distributor's own columns that decide ST in its home state (`TB_EMPRESA`).
struct DadosFiscaisEmpresa {
    std::string REGIME; ///< tax regime; one beginning with "DISTRIBUICAO" carries no ST at home
    std::string ESTADO; ///< the distributor's state
};

/// Tax substitution (ICMS ST) of one unit of `produto` sold at `precoBase` to `cliente`.
/// A `precoBase` not above 0 means the product's `Liquido`. The result is not rounded: callers
/// round the item total. It is never negative.
double CalculaST(const DadosFiscaisProduto& produto, const PerfilFiscalCliente& cliente,
                 const DadosFiscaisEmpresa& empresa, double precoBase);

} // namespace sisrep
