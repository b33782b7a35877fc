#pragma once

#include "fiscal/DadosFiscaisProduto.h"

#include <array>
#include <cstdint>
#include <string>

namespace sisrep {

/// @brief The columns of one product row (`TB_PRODUTO` as the product query delivers it for the
/// order's customer) that pricing an order item reads.
///
/// `PROMOCAO` is already the price negotiated with the customer when there is one.
struct DadosProdutoPedido {
    std::string CODIGO;
    std::string DESCRICAO;
    std::string APLICACAO;
    double PRECO = 0;                   ///< gross table price
    double PROMOCAO = 0;                ///< promotional (or negotiated) price; 0 = none
    std::array<double, 7> DESCONTO{};   ///< standard discounts DESCONTO01..07
    std::array<double, 7> DESCONTOMX{}; ///< maximum discounts DESCONTOMX01..07
    std::string DESCONTOAV = "S";       ///< "N": no cash discount on this product
    std::string ADICIONAL_ESTADO = "S"; ///< "N": no state surcharge
    std::string DESCONTOMANGA = "N";    ///< "S": the sleeve discount applies
    std::string DESCONTOCLIENTE = "S";  ///< "S": the customer's discounts may serve as maximums
    double DESCONTO_GRUPO = 0;
    double EMBALAGEM = 0;       ///< packaging, the sales multiple
    std::string LIBERADO = "S"; ///< "N": not released for sale
    std::string STATUS_PRODUTO; ///< "F": discontinued
    std::int64_t IDTABELA = 0;
    std::int64_t IDPROMOCAO = 0;
    double DESCONTOAVULSO = 0;
    double PESO = 0;
    /// The tax columns; `Fiscal.IPI` is the product's IPI rate.
    DadosFiscaisProduto Fiscal;
};

} // namespace sisrep
