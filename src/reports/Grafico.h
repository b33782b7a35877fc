#pragma once

#include <QColor>
#include <QString>

#include <cstddef>
#include <vector>

namespace sisrep {

/// One bar or one slice: its label, its value and, when valid, its own colour.
struct PontoGrafico {
    QString rotulo;
    double valor = 0;
    QColor cor;
};

enum class TipoGrafico { Barras, Pizza };

/// @brief What a chart shows. The same value paints on a screen widget, into a report band and into
/// a PNG picture (DesenhoGrafico.h), so the three always agree.
///
/// Bars: one bar per point in the given order, its label under it and its value ("1.234,56") above
/// it, no axis and no legend. Pie: the points as slices in descending order of value from twelve
/// o'clock, clockwise, each value printed outside its slice with a leader line; with `legenda`, a
/// list on the left of every slice with its percentage. Points of value 0 or less make no slice.
struct Grafico {
    TipoGrafico tipo = TipoGrafico::Barras;
    QString titulo;
    /// A line under the chart ("Total geral: R$ ...").
    QString rodape;
    std::vector<PontoGrafico> pontos;
    bool legenda = false;
    /// Shown in place of the chart when there is nothing to draw.
    QString semDados = QStringLiteral("Nenhuma venda encontrada.");
    /// Text size in points; the title is larger, and crowded labels shrink from it.
    double tamanhoFonte = 8;

    /// The point's own colour, or the palette's colour for its position.
    QColor Cor(std::size_t indice) const;
};

/// "1.234,56": the values printed on bars and slices.
QString TextoValorGrafico(double valor);

} // namespace sisrep
