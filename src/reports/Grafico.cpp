#include "reports/Grafico.h"

#include "common/Formatacao.h"

#include <cmath>

namespace sisrep {

QColor Grafico::Cor(std::size_t indice) const {
    if (indice < pontos.size() && pontos[indice].cor.isValid())
        return pontos[indice].cor;
    // Hues a golden angle apart: neighbours always differ, and 26 slices stay distinct.
    const double matiz = std::fmod(0.58 + 0.618033988749895 * static_cast<double>(indice), 1.0);
    const double saturacao = indice % 2 == 0 ? 0.65 : 0.5;
    return QColor::fromHsvF(static_cast<float>(matiz), static_cast<float>(saturacao), 0.9f);
}

QString TextoValorGrafico(double valor) {
    return QString::fromStdString(FormataBR(valor, 2));
}

} // namespace sisrep
