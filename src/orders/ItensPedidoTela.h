#pragma once

#include "database/Conexao.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

/// @brief One item of the order as the order entry's grid lists it, with its computed columns.
struct LinhaItemPedido {
    std::int64_t IDITENSPEDIDO = 0;
    std::int64_t NUMEROITEM = 0;
    std::string CODIGOPRODUTO;
    std::string DESCRICAO; ///< the product's description + "-" + application
    double QUANTIDADE = 0;
    double VALORUNITARIO = 0;
    /// The stored net value plus the term surcharge per unit: the surcharge of both parts
    /// (`QUANTIDADENF` × `DESPESANF` + `QUANTIDADEOS` × `DESPESAOS`) over the quantity.
    double VALORLIQUIDO = 0;
    double IPI = 0;
    double ST = 0;
    std::array<double, 7> DESCONTO{}; ///< DESCONTO01..07 as stored
    double PROMOCAO = 0;              ///< the product's current promotional price
    double PESO = 0;
    std::string FORNECEDOR;
    std::string NEGOCIADO;
    std::string CODPRODCLIN; ///< the customer's own code of the product
    std::string IMAGEM;

    bool EstaEmPromocao = false; ///< promotional price above 0 and "Aplicar Promoção"
    double PesoTotal = 0;        ///< quantity × weight
    double ValorTotal = 0;       ///< quantity × net value
    double UnitarioST = 0;       ///< net value + ST and IPI per unit
    double TotalST = 0;          ///< `ValorTotal` + ST + IPI
    std::string Descontos;       ///< the first three discounts, "10,0000+5,0000+0,0000"
};

/// The items of order `idPedido` in the order they were entered, for customer `codigoCliente`
/// (its own product codes), with promotions marked when `aplicarPromocao`.
std::vector<LinhaItemPedido> ConsultaItensPedido(Conexao& conexao, std::int64_t idPedido,
                                                 std::int64_t codigoCliente, bool aplicarPromocao);

} // namespace sisrep
