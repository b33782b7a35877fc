#pragma once

#include "common/Progresso.h"
#include "database/Conexao.h"
#include "orders/ParametrosPrecificacao.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

/// An item whose stored quantity is not a positive number: it cannot be priced.
struct ItemNaoRecalculavel {
    std::string CODIGOPRODUTO;
    double QUANTIDADE = 0;
};

/// Reprices every item of the order inside the caller's transaction, with the products' current
/// prices (the customer's negotiated price standing for the promotion) and the order's current
/// header, then drops the items left without a gross price. `padrao` replaces every item's seven
/// discounts ("Aplicar"). The gauge advances per item. When an item cannot be priced nothing is
/// written and that item is returned. Throws nothing of its own beyond database errors and an
/// ErroSisrep when the order does not exist.
std::optional<ItemNaoRecalculavel>
RecalculaItensPedido(Conexao& conexao, std::int64_t idPedido, const ParametrosPrecificacao& parametros,
                     const std::optional<std::array<double, 7>>& padrao = {}, Progresso* progresso = nullptr);

/// The same as one unit of work: committed on success, rolled back entirely on any error. An item
/// that cannot be priced is an ErroSisrep naming it, and the order keeps its previous values.
void AtualizaItensPedido(Conexao& conexao, std::int64_t idPedido, const ParametrosPrecificacao& parametros,
                         const std::optional<std::array<double, 7>>& padrao = {},
                         Progresso* progresso = nullptr);

/// The local order number as shown: six digits, "000012".
std::string NumeroPedidoSeisDigitos(std::int64_t idPedido);

/// "Pedido 000012: o item ABC tem quantidade inválida (0,00) e não pode ser recalculado."
std::string MensagemItemNaoRecalculavel(std::int64_t idPedido, const ItemNaoRecalculavel& item);

} // namespace sisrep
