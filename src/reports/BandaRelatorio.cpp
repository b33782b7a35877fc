/*
 * Each label takes one share of the line width in bold and each value two shares in regular
 * weight, so a pair spans three shares.
 */
#include "reports/BandaRelatorio.h"

namespace sisrep {

BandaTexto& BandaTexto::Pares(const std::vector<std::pair<QString, QString>>& pares) {
    std::vector<TrechoBanda> trechos;
    for (const auto& [rotulo, valor] : pares) {
        trechos.push_back({rotulo, 1, Qt::AlignLeft, true});
        trechos.push_back({valor, 2, Qt::AlignLeft, false});
    }
    return Linha(std::move(trechos));
}

} // namespace sisrep
