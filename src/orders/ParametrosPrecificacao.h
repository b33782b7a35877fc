#pragma once

#include "database/Conexao.h"
#include "fiscal/CalculaST.h"

#include <string>

namespace sisrep {

/// @brief The session and company values that pricing a stored order needs, copied by whoever
/// starts the work (a screen, or the synchronisation on its own thread).
struct ParametrosPrecificacao {
    int DecimaisArred = 2;         ///< `SessaoSistema.DecimaisArred`
    bool DescontoPromocao = false; ///< `SessaoSistema.DescontoPromocao`
    bool ValidaEntrada = false;    ///< `SessaoSistema.ValidaEntrada`: minimums count delivered products only
    std::string UFUsuario;         ///< the seller's state, for a new customer without one
    std::string DataAtualizacao;   ///< `SessaoSistema.DataAtualizacao`, stamped on the totalled order
    DadosFiscaisEmpresa Empresa;   ///< `TB_EMPRESA.REGIME` and `ESTADO`
};

/// The company's regime and state from `TB_EMPRESA` (empty when the table has no row).
DadosFiscaisEmpresa LeDadosFiscaisEmpresa(Conexao& conexao);

} // namespace sisrep
