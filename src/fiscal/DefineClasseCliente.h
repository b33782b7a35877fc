#pragma once

#include "fiscal/PerfilFiscalCliente.h"

#include <string>
#include <string_view>

namespace sisrep {

/// The customer columns the tax profile is derived from: the `TB_CLIENTE` row of a registered
/// customer, or the snapshot of a customer not yet registered (person type and state only).
struct DadosFiscaisCliente {
    bool Cadastrado = true;     ///< false for a customer without code (code "0" or empty)
    std::string FISICAJURIDICA; ///< "Jurídica"/"Física" or "J"/"F": only the first letter counts
    std::string CLASSE;
    std::string REGIME;
    std::string ESTADO;
    std::string CALCULAST;       ///< "S": subject to tax substitution
    std::string CALCULA_IMPOSTO; ///< "S": pays IPI
};

/// The customer's tax profile. A customer without code is "ATACADO" when a company, else "FISICA",
/// in its own state (the seller's `ufUsuario` when empty), pays IPI and is subject to ST. A
/// registered company takes its `CLASSE`, with "_SIMPLES" under the "SIMPLES" regime; a person is
/// "FISICA". A class outside the five known ones becomes a company "ATACADO" subject to ST.
PerfilFiscalCliente DefineClasseCliente(const DadosFiscaisCliente& cliente, std::string_view ufUsuario);

} // namespace sisrep
