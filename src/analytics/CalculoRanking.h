#pragma once

#include "analytics/RankingVendas.h"

#include <string>
#include <vector>

namespace sisrep {

class Progresso;

enum class TipoRanking { Clientes, Vendedores };

/// @brief One ranking a screen asks for: customers or sellers, over the sales `condicao` selects
/// (CondicaoRankingClientes / CondicaoRankingVendedores) in the database at `caminhoBanco`.
struct PedidoRanking {
    TipoRanking tipo = TipoRanking::Clientes;
    std::string caminhoBanco;
    std::string condicao;
};

/// @brief The rows of the ranking asked for, or why there are none.
struct ResultadoRanking {
    std::vector<LinhaRankingCliente> clientes;
    std::vector<LinhaRankingVendedor> vendedores;
    std::string erro;       ///< the database's failure ("" when the ranking ran)
    bool cancelado = false; ///< stopped because `Progresso::Cancelado`; no rows, no error
};

/// The ranking of `pedido` on the calling (worker) thread, over a connection of its own. Once
/// `progresso` says cancelled it stops within a few thousand rows, also while waiting for another
/// connection's lock, with `cancelado` set. Never throws.
ResultadoRanking CalculaRanking(const PedidoRanking& pedido, const Progresso& progresso);

} // namespace sisrep
