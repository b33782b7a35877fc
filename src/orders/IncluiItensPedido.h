#pragma once

#include "common/Progresso.h"
#include "database/Conexao.h"
#include "orders/ContextoPedido.h"
#include "orders/DadosProdutoPedido.h"
#include "products/PerfilConsultaProdutos.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace sisrep {

/// @brief The entry panel's discount choices that every product it takes starts from.
struct DescontosEntrada {
    bool Padrao = true;                ///< `chbDesconto`: the product's own discounts fill the fields
    bool Maximo = false;               ///< `DescontoMaximoAtivado`: its maximum discounts instead
    std::array<double, 7> Digitados{}; ///< the fields as they stand, used when `Padrao` is off
};

/// True when the product is sold at its promotional price and discounts do not reach it: its
/// discount fields show 0 and cannot be typed.
bool PromocaoSemDesconto(const DadosProdutoPedido& produto, const ContextoPedido& contexto);

/// The seven discounts the entry panel starts `produto` with: the typed ones when `Padrao` is off;
/// zeros for a promotion without discounts; else the product's maximum or standard discounts.
std::array<double, 7> DescontosIniciais(const DadosProdutoPedido& produto, const ContextoPedido& contexto,
                                        const DescontosEntrada& entrada);

/// @brief A product to add, as a list hands it over: its code, quantity and item number (0 for
/// the next free one).
struct ItemInclusao {
    std::string Codigo;
    double Quantidade = 0;
    std::int64_t NumeroItem = 0;
};

/// @brief An item that could not be added, and why.
struct FalhaInclusao {
    std::string Codigo;
    std::string Motivo;
};

enum class ModoInclusao {
    TudoOuNada,   ///< the first refusal undoes every item of the list
    IgnoraFalhas, ///< a refused item is reported and the others stay
};

/// The customer and prices the items of one order are read and priced with.
struct ClienteInclusao {
    std::string UF;            ///< the customer's state (tax rows)
    std::int64_t Codigo = 0;   ///< negotiated prices and own codes; 0 for none
    ConfiguracaoPrecos Precos; ///< the company's decimals, promotion rule and stock display
};

/// Adds `itens` to the stored order `idPedido` exactly as the entry panel adds a typed product:
/// the exact code through the shared product query, the quantity with two decimals rounded to the
/// sales multiple, the discounts of `descontos`, priced under `contexto` and written one row per
/// product. Runs in one savepoint. With `TudoOuNada` the first refusal throws an ErroSisrep naming
/// the code and nothing is kept; with `IgnoraFalhas` the refusals are returned. `progresso`
/// hears each item. The caller totals the order afterwards.
std::vector<FalhaInclusao> IncluiItensPedido(Conexao& conexao, std::int64_t idPedido,
                                             const ContextoPedido& contexto, const ClienteInclusao& cliente,
                                             const DescontosEntrada& descontos,
                                             const std::vector<ItemInclusao>& itens, ModoInclusao modo,
                                             Progresso* progresso = nullptr);

} // namespace sisrep
