#pragma once

#include "reports/Grafico.h"

#include <QFont>
#include <QPointF>
#include <QRectF>

#include <vector>

class QPaintDevice;

namespace sisrep {

/// A text and the rectangle it is drawn in.
struct TextoPosicionado {
    QString texto;
    QRectF retangulo;
};

struct BarraPosicionada {
    QRectF barra;
    QColor cor;
    TextoPosicionado rotulo; ///< under the bar
    TextoPosicionado valor;  ///< above the bar (below it for a negative value)
};

/// Angles in degrees as QPainter counts them: 0 at three o'clock, positive counter-clockwise.
struct FatiaPosicionada {
    std::size_t ponto = 0; ///< index into Grafico::pontos
    double inicio = 0;
    double extensao = 0; ///< negative: the slices run clockwise
    double percentual = 0;
    QColor cor;
    TextoPosicionado valor;
    /// Leader line: from the rim of the slice to the elbow, then to the label.
    QPointF borda;
    QPointF cotovelo;
    QPointF ponta;
    TextoPosicionado legenda; ///< "NAME - 12,34%"; empty without a legend
    QRectF marcaLegenda;      ///< the colour square beside the legend line
};

/// @brief Where every piece of a chart goes inside an area of a paint device. Computed apart from
/// the painting so that tests check the drawing by its geometry: bar heights proportional to the
/// values, slices summing to 360 degrees, labels that never overlap.
struct GeometriaGrafico {
    QFont fonte;       ///< labels and values, already shrunk when crowded
    QFont fonteTitulo; ///< title
    TextoPosicionado titulo;
    TextoPosicionado rodape;
    /// Set when there is nothing to draw (no point, or a pie without a positive value).
    TextoPosicionado semDados;
    std::vector<BarraPosicionada> barras;
    double linhaBase = 0; ///< the y of value 0 of the bars
    QRectF circulo;       ///< the pie's bounding square
    std::vector<FatiaPosicionada> fatias;

    bool Vazio() const { return !semDados.texto.isEmpty(); }
};

/// The layout of `grafico` in `area`, measured with the fonts of `dispositivo` (points to pixels).
GeometriaGrafico CalculaGeometria(const Grafico& grafico, const QRectF& area,
                                  const QPaintDevice* dispositivo);

} // namespace sisrep
