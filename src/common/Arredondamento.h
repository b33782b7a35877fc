#pragma once

#include <string>

namespace sisrep {

/// Fixed-point text of `valor` with `decimais` decimals, taken from its 15 significant digits and
/// rounded half away from zero on those decimal digits (so 1.005 gives "1.01", although the
/// double lies just below the half). Plain C form: "-" sign, "." decimal point, no thousands.
std::string TextoFixo(double valor, int decimais);

/// R(x, n): the one rounding rule of every price, total and tax.
double Arredonda(double valor, int decimais);

} // namespace sisrep
