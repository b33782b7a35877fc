/*
 * Paints a chart whose layout comes entirely from CalculaGeometria. The helpers below only turn
 * the precomputed rectangles, slices and text positions into strokes, so sizes and placement are
 * changed there, not here. DesenhaGrafico is the one painting path. ImagemGrafico runs it into a
 * white picture, SalvaPngGrafico writes that picture through ArquivoExportacao, and BandaGrafico
 * wraps it as a report band painted in whatever area the report gives it.
 */
#include "reports/DesenhoGrafico.h"

#include "reports/ArquivoExportacao.h"

#include <QPainterPath>

namespace sisrep {

namespace {

// An empty text draws nothing. Every text is centred vertically in its rectangle; only the
// horizontal alignment varies between callers.
void DesenhaTexto(QPainter& painter, const TextoPosicionado& texto, Qt::Alignment alinhamento) {
    if (!texto.texto.isEmpty())
        painter.drawText(texto.retangulo, static_cast<int>(alinhamento | Qt::AlignVCenter), texto.texto);
}

void DesenhaBarras(QPainter& painter, const GeometriaGrafico& g) {
    for (const BarraPosicionada& b : g.barras) {
        // The outline is the fill colour darkened by factor 140, so each bar keeps a visible edge
        // in its own hue.
        painter.setPen(b.cor.darker(140));
        painter.setBrush(b.cor);
        painter.drawRect(b.barra);
        painter.setPen(Qt::black);
        DesenhaTexto(painter, b.valor, Qt::AlignHCenter);
        DesenhaTexto(painter, b.rotulo, Qt::AlignHCenter);
    }
}

void DesenhaPizza(QPainter& painter, const GeometriaGrafico& g) {
    // Two passes: every slice is filled first, then leader lines and labels are drawn over them,
    // so no later slice can cover an earlier label.
    for (const FatiaPosicionada& f : g.fatias) {
        // A path with the exact angles: drawPie rounds them to 1/16 degree and leaves hairline gaps.
        QPainterPath fatia(g.circulo.center());
        fatia.arcTo(g.circulo, f.inicio, f.extensao);
        fatia.closeSubpath();
        // Width 0 is a cosmetic pen, one device pixel wide at any scale; the white line separates
        // neighbouring slices.
        painter.setPen(QPen(Qt::white, 0));
        painter.setBrush(f.cor);
        painter.drawPath(fatia);
    }
    painter.setBrush(Qt::NoBrush);
    for (const FatiaPosicionada& f : g.fatias) {
        painter.setPen(QPen(Qt::darkGray, 0));
        painter.drawPolyline(QList<QPointF>{f.borda, f.cotovelo, f.ponta});
        painter.setPen(Qt::black);
        // A tip at or left of the label's left edge (half a unit of tolerance) means the label
        // lies to its right, so it is left-aligned against the tip; otherwise it is right-aligned.
        const bool aDireita = f.ponta.x() <= f.valor.retangulo.left() + 0.5;
        DesenhaTexto(painter, f.valor, aDireita ? Qt::AlignLeft : Qt::AlignRight);
        if (!f.legenda.texto.isEmpty()) {
            painter.fillRect(f.marcaLegenda, f.cor);
            DesenhaTexto(painter, f.legenda, Qt::AlignLeft);
        }
    }
}

} // namespace

GeometriaGrafico DesenhaGrafico(QPainter& painter, const QRectF& area, const Grafico& grafico) {
    // The geometry is computed for the painter's own device and handed back to the caller as used.
    const GeometriaGrafico g = CalculaGeometria(grafico, area, painter.device());
    // save/restore leaves the caller's pen, brush, font and render hints as they were.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::black);
    painter.setFont(g.fonteTitulo);
    DesenhaTexto(painter, g.titulo, Qt::AlignHCenter);
    painter.setFont(g.fonte);
    DesenhaTexto(painter, g.rodape, Qt::AlignHCenter);
    // With nothing to plot, only the title, the footer and the no-data text appear.
    if (g.Vazio())
        DesenhaTexto(painter, g.semDados, Qt::AlignHCenter);
    else if (grafico.tipo == TipoGrafico::Barras)
        DesenhaBarras(painter, g);
    else
        DesenhaPizza(painter, g);
    painter.restore();
    return g;
}

QImage ImagemGrafico(const Grafico& grafico, const QSize& tamanho, double escala) {
    // For example 400×300 at escala 2 gives an 800×600 buffer; the device pixel ratio lets the
    // chart still be laid out in 400×300 logical units.
    QImage imagem(tamanho * escala, QImage::Format_ARGB32_Premultiplied);
    imagem.setDevicePixelRatio(escala);
    imagem.fill(Qt::white);
    QPainter painter(&imagem);
    DesenhaGrafico(painter, QRectF(QPointF(0, 0), QSizeF(tamanho)), grafico);
    return imagem;
}

void SalvaPngGrafico(const Grafico& grafico, const QString& arquivo, const QSize& tamanho, double escala) {
    ArquivoExportacao saida(arquivo);
    saida.Escreve(ArquivoExportacao::Png(ImagemGrafico(grafico, tamanho, escala)));
    saida.Conclui();
}

BandaDesenho BandaGrafico(Grafico grafico, double alturaMm) {
    // The chart is moved into the closure, so the band owns its copy and can be painted after the
    // caller's object is gone.
    return BandaDesenho{alturaMm, [grafico = std::move(grafico)](QPainter& painter, const QRectF& area) {
                            DesenhaGrafico(painter, area, grafico);
                        }};
}

} // namespace sisrep
