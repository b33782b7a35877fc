#include "common/ArredondaMultiplo.h"

#include "common/Arredondamento.h"
#include "common/Formatacao.h"

#include <cmath>

namespace sisrep {

double ArredondaMultiplo(int decimais, double multiplo, double quantidade) {
    const double q = quantidade;
    const double p = multiplo;
    if (!std::isfinite(q) || !std::isfinite(p) || !(q > 0) || !(p > 0))
        return q;
    // The remainder below is taken in thousandths; a packaging under half a thousandth would
    // divide by zero there, so it is no multiple at all.
    const double milesimosEmbalagem = Arredonda(p * 1000, 0);
    if (milesimosEmbalagem <= 0)
        return q;
    if (q < p)
        return p;
    const double pacotes = Arredonda(q / p, 4);
    if (pacotes == std::trunc(pacotes))
        return q;
    const double k = std::trunc(q / p);
    const double sobra = std::fmod(Arredonda(q * 1000, 0), milesimosEmbalagem) / p / 1000;
    // The field shows and keeps the result with `decimais` decimals, so both branches round.
    return sobra < 0.5 ? Arredonda(p * k, decimais) : Arredonda(p + p * k, decimais);
}

std::string MensagemQuantidadeAlterada(double anterior, double nova, double embalagem) {
    return "Quantidade alterada de " + FormataBR(anterior) + " para " + FormataBR(nova) +
           " devido ao múltiplo de venda ser " + FormataBR(embalagem);
}

} // namespace sisrep
