#pragma once

#include "products/LinhaProduto.h"
#include "products/PerfilConsultaProdutos.h"

namespace sisrep {

/// The catalogue window's computed columns of a row: `Liquido`, `LiquidoPromocao`, `PrecoLiqTabela`,
/// `InfEstoque`, `ValorST`, `LiquidoST` and `PrecoMostrar`, with the profile's discounts (maximum or
/// standard, state, sleeve and cash) and its tax profile.
void CalculaPrecosCatalogo(LinhaProduto& linha, const PerfilConsultaProdutos& perfil,
                           const ConfiguracaoPrecos& configuracao);

/// The shared queries' computed columns (`Liquido`, `LiquidoPromocao`, `InfEstoque`), as the order
/// screens read them: the standard discounts only, and on a promotional price only when the company
/// grants discounts on promotions.
void CalculaPrecosConsulta(LinhaProduto& linha, const ConfiguracaoPrecos& configuracao);

} // namespace sisrep
