#pragma once

#include "database/Conexao.h"

#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

/// How the order is totalled: which freight counts and whether it is stored.
struct OpcoesTotalizacao {
    bool GravaFrete = true;      ///< store the freight in `VALORFRETE`
    bool UsaFrete = false;       ///< "Usar Frete:" is checked
    bool RegraFrete = false;     ///< a freight rule exists for the customer's location (RecalcularFrete)
    double ValorFrete = 0;       ///< the freight the rule gives
    std::string DataAtualizacao; ///< stamped into `ATUALIZACAO`
};

/// @brief The stored values of one item that the totals use (a missing value reads as 0).
struct ItemTotalizacao {
    double VALORUNITARIO = 0; ///< the gross price: an item without one is not counted
    double QUANTIDADE = 0;
    double QUANTIDADENF = 0;
    double VALORNF = 0;
    double DESPESANF = 0;
    double QUANTIDADEOS = 0;
    double VALOROS = 0;
    double DESPESAOS = 0;
    double IPI = 0;
    double ST = 0;
    double PESO = 0; ///< the product's unit weight
};

/// @brief The totals of one order and the four lines the order screen shows.
struct TotaisPedido {
    std::int64_t Itens = 0;
    double Total = 0;    ///< Σ (QUANTIDADENF × VALORNF + QUANTIDADEOS × VALOROS): the products
    double Pecas = 0;    ///< Σ QUANTIDADE
    double Peso = 0;     ///< Σ QUANTIDADE × PESO
    double Despesas = 0; ///< Σ (QUANTIDADENF × DESPESANF + QUANTIDADEOS × DESPESAOS): the term surcharge
    double IPITotal = 0;
    double STTotal = 0;
    double Frete = 0;              ///< the freight counted (0 without a rule or with "Usar Frete:" off)
    double ValorPedido = 0;        ///< R(Total + Frete, 2) + R(Despesas, 2)
    double ValorComImposto = 0;    ///< ValorPedido + R(IPITotal, 2) + R(STTotal, 2)
    std::string LinhaTotal;        ///< "Total do Pedido: R$ 1.234,56"
    std::string LinhaTotalImposto; ///< "Total do Pedido C/ Imposto: R$ 1.300,00"
    std::string LinhaItens;        ///< "2 Itens  / 3 Peças"
    std::string LinhaPeso;         ///< "Peso Total: 1,500 KG"
};

/// The totals of `itens` under the freight of `opcoes`; items without a gross price do not count.
/// Pure: reads and writes nothing.
TotaisPedido CalculaTotaisPedido(const std::vector<ItemTotalizacao>& itens, const OpcoesTotalizacao& opcoes);

/// The items of order `idPedido` as the totals read them, in the order they were entered.
std::vector<ItemTotalizacao> LeItensTotalizacao(Conexao& conexao, std::int64_t idPedido);

/// The totals of the stored order, read only: what `TotalizaPedido` would store.
TotaisPedido CalculaTotaisPedido(Conexao& conexao, std::int64_t idPedido, const OpcoesTotalizacao& opcoes);

/// Drops the items without a gross price and writes `VALOR` (products only), `DESPESAS`,
/// `ATUALIZACAO` and, with `GravaFrete`, `VALORFRETE` from `totais` into the order.
void GravaTotaisPedido(Conexao& conexao, std::int64_t idPedido, const TotaisPedido& totais,
                       const OpcoesTotalizacao& opcoes);

/// Computes and stores the totals (`CalculaTotaisPedido` then `GravaTotaisPedido`) in one unit of
/// work that nests in the caller's transaction.
TotaisPedido TotalizaPedido(Conexao& conexao, std::int64_t idPedido, const OpcoesTotalizacao& opcoes);

} // namespace sisrep
