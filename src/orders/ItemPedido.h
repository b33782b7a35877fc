#pragma once

#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "orders/TDadosItemPedido.h"

#include <array>
#include <cstdint>
#include <string>

namespace sisrep {

/// @brief One row of `TB_ITENS_PEDIDO`, column by column, as the order entry and the repricing write it.
///
/// `DESCONTO[0..6]` are the NF discounts typed, `[7]` the cash discount, `[8]` the sleeve discount,
/// `[9]` the state surcharge; `[10..19]` the same for the OS part.
struct ItemPedido {
    std::int64_t IDITENSPEDIDO = 0; ///< 0 until written
    std::int64_t IDPEDIDO = 0;
    std::string CODIGOPRODUTO;
    double QUANTIDADE = 0;
    double VALORUNITARIO = 0;
    double VALORUNITARIO_NF = 0;
    double VALORUNITARIO_OS = 0;
    double VALORLIQUIDO = 0;
    double QUANTIDADENF = 0;
    double VALORNF = 0;
    double QUANTIDADEOS = 0;
    double VALOROS = 0;
    double DESPESANF = 0;
    double DESPESAOS = 0;
    std::array<double, 20> DESCONTO{};
    double IPI = 0;
    double ST = 0;
    std::int64_t IDTABELA = 0;
    std::int64_t IDPROMOCAO = 0;
    double DESCONTOAVULSO = 0;
    double PROMOCAOPEDIDO = 0;
    double TABELAPEDIDO = 0;
    std::int64_t NUMEROITEM = 0;
};

/// Copies the calculator's results into the value columns of `item`: gross unit prices, parts,
/// net value, the term surcharge per unit (`DESPESANF`/`DESPESAOS`, 4 decimals) and the IPI and ST
/// totals of the invoiced part (each R(unit × `QtdeNF`, 2), on the base `VlrNF` + `DESPESANF`).
void PreencheValoresItem(ItemPedido& item, const TDadosItemPedido& calculadora,
                         const DadosProdutoPedido& produto, const ContextoPedido& contexto);

} // namespace sisrep
