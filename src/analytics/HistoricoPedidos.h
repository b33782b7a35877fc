#pragma once

#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief The filters of "Pedidos do Mês": every filled one adds its condition.
struct FiltroHistorico {
    std::string Vendedor;    ///< empty: every seller
    std::string Cliente;     ///< the code as typed; empty: every customer
    std::string DataInicial; ///< typed dates; they count only when both are filled
    std::string DataFinal;
};

/// @brief One order of the history received from the server.
struct LinhaHistorico {
    std::string Pedido;
    std::string Data;     ///< "dd/mm/yyyy"
    std::string Faturado; ///< invoicing date, "dd/mm/yyyy" or empty
    double Valor = 0;
    std::string Status;
    std::string Codigo_Cliente;
    std::string Nome_Cliente;
};

/// The condition line; throws ErroSisrep "Data inicial inválida." / "Data final inválida." / "Data
/// inicial maior que a data final." for a bad period (there is no range limit here).
std::string CondicaoHistorico(const FiltroHistorico& filtro);

/// The orders matching the filters, oldest first, with the customer's name.
std::vector<LinhaHistorico> ConsultaHistorico(Conexao& conexao, const FiltroHistorico& filtro);

/// "Total: R$ 1.234,56 - 2 pedidos" (" pedido" for one); "" without rows.
std::string LinhaTotalHistorico(const std::vector<LinhaHistorico>& linhas);

} // namespace sisrep
