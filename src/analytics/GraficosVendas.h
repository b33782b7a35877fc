#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;

/// One month of a monthly chart: its label (MESNOME) and the value sold.
struct MesGrafico {
    std::string MESNOME;
    double TOTAL = 0;
};

/// @brief A customer's or a seller's sales per month, oldest first; `Titulo` is the CLIENTE or
/// VENDEDOR text of the rows (empty without rows).
struct SerieMensal {
    std::string Titulo;
    std::vector<MesGrafico> Meses;
};

/// "(CLIENTE LIKE '000123%')": every sales row of a customer code (customer screen, order history).
std::string CondicaoGraficoClienteCodigo(const std::string& codigo);
/// "(CLIENTE = '000123-NAME')": the rows of one ranking line.
std::string CondicaoGraficoCliente(const std::string& cliente);
/// "(VENDEDOR = '00123-NAME')".
std::string CondicaoGraficoVendedor(const std::string& vendedor);

/// The customer chart's months under `condicao` (one of the customer conditions above).
SerieMensal SerieMensalCliente(Conexao& conexao, const std::string& condicao);
/// The seller chart's months under `condicao`.
SerieMensal SerieMensalVendedor(Conexao& conexao, const std::string& condicao);

/// @brief One row of the sellers' shares: a slice of the pie.
struct FatiaVendedor {
    std::string VENDEDOR;
    double TOTAL = 0;
    std::int64_t PEDIDOS = 0;
};

/// @brief The pie of the sellers' shares: the 25 largest sellers and one slice for the rest.
struct ParticipacaoVendedores {
    std::vector<FatiaVendedor> Fatias;
    double TotalGeral = 0;
};

/// How many sellers get a slice of their own.
inline constexpr std::size_t kFatiasVendedores = 25;

/// "  (VENDEDOR IS NOT NULL)" with the period clause appended.
std::string CondicaoParticipacaoVendedores(const std::string& clausulaPeriodo);
/// The sellers' totals under `condicao`, largest first.
std::vector<FatiaVendedor> TotaisVendedores(Conexao& conexao, const std::string& condicao);
/// The first 25 rows as slices (names cut to 30 characters), and the rest summed into one slice
/// "99999-OUTROS: N VENDEDORES" when that sum is above 0; every row counts in the grand total.
ParticipacaoVendedores AgrupaParticipacao(const std::vector<FatiaVendedor>& totais);
/// "Total geral: R$ 1.234,56".
std::string RodapeParticipacao(double totalGeral);

} // namespace sisrep
