#pragma once

#include "database/Conexao.h"
#include "orders/DadosProdutoPedido.h"

#include <string>
#include <vector>

namespace sisrep {

/// @brief Reads `DadosProdutoPedido` from the rows of a product query by column name, so that any
/// query giving the product columns, the protocol columns (`ST_ATACADO`, …) and the state columns
/// under the prefix `EST_` (`EST_ST_ATACADO`, …) serves. Missing columns keep their defaults.
class LeitorProdutoPedido {
public:
    /// Maps the columns of the prepared statement once.
    explicit LeitorProdutoPedido(const Comando& consulta);

    /// The product of the current row.
    DadosProdutoPedido Le(const Comando& linha) const;

    /// The select list of the tax columns for a query that joins `TB_PROTOCOLOS PROT` and
    /// `TB_ESTADO EST` (see JuncoesFiscais).
    static std::string ColunasFiscais();
    /// The joins of the protocol and state rows of the product aliased `produto` for the state
    /// parameter `:ESTADO`; at most one row of each.
    static std::string JuncoesFiscais(const std::string& produto);

private:
    std::vector<int> m_indices; ///< the statement's column of each name read, -1 when absent
};

} // namespace sisrep
