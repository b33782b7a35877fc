#pragma once

#include "reports/DefinicaoRelatorio.h"

#include <QString>
#include <QVariant>

#include <vector>

namespace sisrep {

/// One printable piece of the report body, in print order.
struct ItemSequencia {
    enum class Tipo { BandaTitulo, CabecalhoGrupo, Detalhe, RodapeGrupo, Totais, BandaResumo };

    Tipo tipo = Tipo::Detalhe;
    /// Group level of a group header or footer (0 = outermost).
    int nivel = 0;
    /// Band index of a title or summary band.
    int banda = -1;
    /// Rows printed on a detail line (several for side-by-side layouts); the group's first row for
    /// a group header or footer.
    std::vector<int> registros;
    /// Shading of each row of a detail line.
    std::vector<bool> sombreados;
    /// Group header text, or the label of a totals row.
    QString texto;
    /// One value per column: the sum or count, null where the column adds nothing up.
    std::vector<QVariant> totais;
};

/// @brief Turns a definition and its rows into the ordered list of bands to print, with the group
/// and report totals computed once. The painted pages and every export walk the same list.
class SequenciaRelatorio {
public:
    /// `registrosPorLinha` records share one detail line (1 for the exports).
    static std::vector<ItemSequencia> Monta(const DefinicaoRelatorio& definicao, int registrosPorLinha);
};

} // namespace sisrep
