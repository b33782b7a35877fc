#pragma once

#include "fiscal/CalculaST.h"

#include <string>

namespace sisrep {

struct TSessaoSistema;

/// @brief The customer profile under which the catalogue computes its prices; the order screen's
/// product lookup sets it from the order's customer, the catalogue keeps the defaults.
struct PerfilConsultaProdutos {
    std::string UF;                ///< the customer's state for taxes
    std::string TipoCliente = "J"; ///< "J" company, anything else a person
    std::string ClasseCliente = "ATACADO";
    bool DescontoMaximo = false; ///< use DESCONTOMX01.. instead of DESCONTO01..
    bool CalculaSTCliente = true;
    bool CalculaIPICliente = true;
    double DescontoManga = 0;   ///< sleeve discount, %
    double DescontoAvista = 0;  ///< cash discount, %
    double AdicionalEstado = 0; ///< state discount, % (TB_ESTADO.DESCONTO of the selected state)
};

/// @brief The company settings the prices depend on (TB_EMPRESA, kept in the session record).
struct ConfiguracaoPrecos {
    int DecimaisArred = 2;         ///< decimals of each discount step
    bool DescontoPromocao = false; ///< discounts also apply to promotional prices
    std::string MostraEstoqueReal = "S";
    DadosFiscaisEmpresa Empresa; ///< the company's regime and state (ST at home)
};

/// The company settings the session record holds, with the company's regime and state (TB_EMPRESA).
ConfiguracaoPrecos ConfiguracaoPrecosDaSessao(const TSessaoSistema& sessao, DadosFiscaisEmpresa empresa);

} // namespace sisrep
