#pragma once

#include "fiscal/PerfilFiscalCliente.h"

#include <array>
#include <cstddef>
#include <string>

namespace sisrep {

/// Columns of one customer class in the protocol row (`TB_PROTOCOLOS`): `ST_`C, `ST_GERAL_`C, ...
struct ColunasProtocoloST {
    std::string ST;       ///< "S": tax substitution applies
    std::string ST_GERAL; ///< "S": tax substitution applies in general
    double ICMS = 0;      ///< own ICMS rate, %
    double ICMS_INTERNO = 0;
    double IVA = 0;          ///< value-added margin, %
    double REDUCAO_ICMS = 0; ///< reduction of the own ICMS base, %
    double REDUCAO_ST = 0;   ///< reduction of the ST base, %
};

/// Columns of one customer class in the state row (`TB_ESTADO`, read as `EST_ST_`C, `EST_ICMS_`C, ...).
struct ColunasEstadoST {
    std::string EST_ST;
    std::string EST_ST_GERAL;
    double EST_ICMS = 0;
    double EST_ICMS_IMP = 0; ///< own rate for imported goods
    double EST_ICMS_INTERNO = 0;
    double EST_IVA = 0;
    double EST_IVA_IMP = 0; ///< margin for imported goods
    double EST_REDUCAO_ST = 0;
};

/// @brief The tax columns of one product row as the product query delivers them for the customer's
/// state: the product's own columns, the matching protocol row and the state row.
///
/// `PROT` and `EST` hold one entry per class, indexed by `TClasseCliente`. Without a protocol row
/// every `PROT` entry stays empty (an empty `ST` of "ATACADO_SIMPLES" means "no protocol").
struct DadosFiscaisProduto {
    std::string CALCULA_ST; ///< "S": the product is subject to ST by state rule
    std::string ORIGEM;     ///< goods origin; "1" and "2" are imported goods
    double BASEICMS = 0;    ///< share of the price, %, forming the own ICMS base of a company
    double BASEICMSFIS = 0; ///< the same for a person
    double IPI = 0;         ///< IPI rate, %
    double Liquido = 0;     ///< net unit price, used when no base price is passed

    std::array<ColunasProtocoloST, kQuantidadeClasses> PROT;
    std::array<ColunasEstadoST, kQuantidadeClasses> EST;

    ColunasProtocoloST& Protocolo(TClasseCliente classe) { return PROT[static_cast<std::size_t>(classe)]; }
    const ColunasProtocoloST& Protocolo(TClasseCliente classe) const {
        return PROT[static_cast<std::size_t>(classe)];
    }
    ColunasEstadoST& Estado(TClasseCliente classe) { return EST[static_cast<std::size_t>(classe)]; }
    const ColunasEstadoST& Estado(TClasseCliente classe) const {
        return EST[static_cast<std::size_t>(classe)];
    }
};

} // namespace sisrep
