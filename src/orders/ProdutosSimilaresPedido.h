#pragma once

#include "database/Conexao.h"
#include "products/ConsultaProdutos.h"
#include "products/LinhaProduto.h"
#include "products/PerfilConsultaProdutos.h"

#include <vector>

namespace sisrep {

/// The similar-products window's columns of a row under the order's customer: `Liquido` (the
/// product's standard or maximum discounts, the state surcharge when the product takes it, the
/// sleeve and the cash discounts, each step rounded; on a promotional price only when the company
/// lets discounts reach promotions), `ValorST`, `LiquidoST` (with the IPI) and `InfEstoque`.
void CalculaPrecosSimilar(LinhaProduto& linha, const PerfilConsultaProdutos& perfil,
                          const ConfiguracaoPrecos& configuracao);

/// The products of `produto`'s similar group, `produto` itself included, for the customer of
/// `parametros` (state and code), priced by CalculaPrecosSimilar; released first, then by stock.
/// Empty when the product has no group.
std::vector<LinhaProduto> ProdutosSimilaresPedido(Conexao& conexao, const LinhaProduto& produto,
                                                  ParametrosQrProdutos parametros,
                                                  const PerfilConsultaProdutos& perfil,
                                                  const ConfiguracaoPrecos& configuracao);

} // namespace sisrep
