#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// @brief One customer of the customer ranking: the value bought and the number of sales rows.
struct LinhaRankingCliente {
    std::string CLIENTE; ///< "000123-NAME"
    double TOTAL = 0;
    std::int64_t PEDIDOS = 0;
};

/// @brief One seller of the seller ranking, with the number of distinct customers served.
struct LinhaRankingVendedor {
    std::string VENDEDOR; ///< "00123-NAME"
    double TOTAL = 0;
    std::int64_t PEDIDOS = 0;
    std::int64_t CLIENTES = 0;
};

/// "1º", "2º", ... for the 0-based row `linha`.
std::string Posicao(std::size_t linha);

/// The condition line of the customer ranking: every customer, or one seller's ("" for all), with
/// the period clause (ClausulaPeriodoVendas) appended.
std::string CondicaoRankingClientes(const std::string& vendedor, const std::string& clausulaPeriodo);
std::string CondicaoRankingVendedores(const std::string& clausulaPeriodo);

/// Customers by the value they bought, largest first (equal values in the order of the customer text).
std::vector<LinhaRankingCliente> RankingClientes(Conexao& conexao, const std::string& condicao);
/// Sellers by the value they sold, largest first.
std::vector<LinhaRankingVendedor> RankingVendedores(Conexao& conexao, const std::string& condicao);

/// "Total: R$ 1.234,56 - 12 pedidos" over the whole result; "pedido" when one sale is counted; ""
/// without rows.
std::string LinhaTotalRankingClientes(const std::vector<LinhaRankingCliente>& linhas);
/// "Total: R$ 1.234,56 - 12 pedidos - 3 clientes" ("pedido", "cliente" for one); "" without rows.
std::string LinhaTotalRankingVendedores(const std::vector<LinhaRankingVendedor>& linhas);

} // namespace sisrep
