#pragma once

#include "database/Conexao.h"
#include "orders/DadosProdutoPedido.h"
#include "products/ConsultaProdutos.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The parameters of the shared product query for the order's customer: its state for the tax
/// rows and its code (six digits for the negotiated prices, a number for its own product codes).
ParametrosQrProdutos ParametrosProdutoPedido(const std::string& uf, std::int64_t codigoCliente);

/// The condition line of a typed product code: with `exato` the code itself, otherwise every
/// product whose code or maker's reference contains the typed text.
std::string CondicaoProdutoPedido(std::string_view digitado, bool exato);

/// The products of the typed code through the shared product query, by code.
std::vector<LinhaProduto> BuscaProdutosPedido(Conexao& conexao, std::string_view digitado, bool exato,
                                              const ParametrosQrProdutos& parametros,
                                              const ConfiguracaoPrecos& configuracao);

/// The pricing columns of one product row.
DadosProdutoPedido DadosProdutoDaLinha(const LinhaProduto& linha);

/// The codes of the other products of the row's similar group (none without a group).
std::vector<std::string> CodigosSimilares(Conexao& conexao, const LinhaProduto& linha,
                                          ParametrosQrProdutos parametros);

} // namespace sisrep
