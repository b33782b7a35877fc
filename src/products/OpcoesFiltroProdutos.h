#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// An offer of the "Oferta:" box: its title and the id the search uses.
struct OfertaFiltro {
    std::int64_t ID = 0;
    std::string TITULO;
};

/// @brief The entries of the catalogue's filter boxes (without their empty first entry), sorted:
/// the distinct groups and suppliers of the products, the offers and the states.
struct OpcoesFiltroProdutos {
    std::vector<std::string> Grupos;
    std::vector<std::string> Fornecedores;
    std::vector<OfertaFiltro> Ofertas;
    std::vector<std::string> Estados;
};

/// The entries of the filter boxes. The groups and suppliers of the whole catalogue are read again only
/// when the catalogue may have changed since the last reading on this file (another connection wrote,
/// as the synchronisation does, or a product was added): the order's lookup opens at every F5.
OpcoesFiltroProdutos LeOpcoesFiltroProdutos(Conexao& conexao);

/// The logged-in user's state (TB_USUARIO.UF), the catalogue's default state for taxes; "" without one.
std::string UfUsuario(Conexao& conexao);

} // namespace sisrep
