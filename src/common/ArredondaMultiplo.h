#pragma once

#include <string>

namespace sisrep {

/// The quantity rounded to the sales multiple `multiplo` (the product's packaging): up to one
/// package below it, then to the nearer whole number of packages (half a package or more rounds up),
/// with `decimais` decimals. A quantity not above 0, or a packaging that is not above 0 or rounds to
/// 0 at three decimals, counts as no multiple: the quantity comes back unchanged.
double ArredondaMultiplo(int decimais, double multiplo, double quantidade);

/// "Quantidade alterada de 7,00 para 6,00 devido ao múltiplo de venda ser 6,00".
std::string MensagemQuantidadeAlterada(double anterior, double nova, double embalagem);

} // namespace sisrep
