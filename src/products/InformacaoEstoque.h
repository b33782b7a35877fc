#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The stock indication shown for a product (`InfEstoque`), by the company's setting
/// `MostraEstoqueReal`: "S" the quantity, "N" bands, "M" by packages, anything else "Disponível".
std::string InformacaoEstoque(std::string_view liberado, double estoque, double embalagem,
                              std::string_view unidade, std::string_view mostraEstoqueReal);

} // namespace sisrep
