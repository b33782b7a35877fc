#pragma once

#include "database/Conexao.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

/// One line of the per-supplier totals ("T&otal Fornecedor").
struct TotalFornecedor {
    std::string FORNECEDOR;
    std::int64_t ITENS = 0;
    double TOTAL = 0;
    double PECAS = 0;
};

/// The order's items grouped by their product's supplier.
std::vector<TotalFornecedor> TotaisPorFornecedor(Conexao& conexao, std::int64_t idPedido);

} // namespace sisrep
