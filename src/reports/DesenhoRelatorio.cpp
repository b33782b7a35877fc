/*
 * Draws pictures and text in device pixels for report bands and cards. MmNoDispositivo turns
 * millimetres into the painter's pixels. The text functions save the painter, clip to their area
 * and restore it, so callers can chain them without resetting state. DesenhaTextoQuebrado lets Qt
 * wrap freely and reports the height taken. DesenhaTextoLimitado lays the text out itself so it
 * can cap the line count and end the last line with an ellipsis.
 */
#include "reports/DesenhoRelatorio.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>

namespace sisrep {

double MmNoDispositivo(const QPainter& painter, double mm) {
    const QPaintDevice* dispositivo = painter.device();
    // Uses the horizontal logical DPI, or 96 when there is no device; e.g. 10 mm at 600 dpi is 10
    // × 600 / 25.4 ≈ 236.2 pixels.
    return mm * (dispositivo ? dispositivo->logicalDpiX() : 96) / 25.4;
}

void DesenhaImagemAjustada(QPainter& painter, const QRectF& area, const QImage& imagem) {
    if (imagem.isNull() || area.isEmpty())
        return;
    // The smaller ratio wins so both sides fit: a 200×100 picture in a 100×100 area scales by 0.5
    // to 100×50 and is centred 25 units down.
    const double escala = std::min(area.width() / imagem.width(), area.height() / imagem.height());
    const QSizeF tamanho(imagem.width() * escala, imagem.height() * escala);
    const QRectF destino(area.center().x() - tamanho.width() / 2, area.center().y() - tamanho.height() / 2,
                         tamanho.width(), tamanho.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(destino, imagem);
    painter.restore();
}

double DesenhaTextoQuebrado(QPainter& painter, const QRectF& area, const QString& texto, const QFont& fonte,
                            Qt::Alignment alinhamento) {
    painter.save();
    painter.setFont(fonte);
    // Intersecting keeps any clip the caller already set.
    painter.setClipRect(area, Qt::IntersectClip);
    QRectF usado;
    painter.drawText(area, static_cast<int>(alinhamento) | Qt::TextWordWrap, texto, &usado);
    painter.restore();
    // The bounding rectangle can run past the area when the text overflows, so the reported height
    // is capped at the area's height.
    return std::min(usado.height(), area.height());
}

void DesenhaTextoLimitado(QPainter& painter, const QRectF& area, const QString& texto, const QFont& fonte,
                          Qt::Alignment alinhamento, int linhas) {
    if (area.isEmpty() || texto.isEmpty())
        return;
    QString corrido = texto;
    // Line breaks become spaces, so the text is laid out as one paragraph and only the width
    // decides where lines break.
    corrido.replace(QLatin1Char('\n'), QLatin1Char(' ')).remove(QLatin1Char('\r'));
    const QFontMetricsF medidas(fonte, painter.device());
    const double alturaLinha = medidas.height();
    // The lines that fit the height, capped by `linhas` and never below one. An area 30 high with
    // 12-unit lines gives 2, so with linhas 3 the result is min(3, 2) = 2.
    const int cabem = std::max(1, std::min(linhas, static_cast<int>(area.height() / alturaLinha)));

    QTextLayout layout(corrido, fonte, painter.device());
    QTextOption opcao;
    // Words longer than the width are broken anywhere instead of running past the area.
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    QStringList partes;
    layout.beginLayout();
    for (QTextLine linha = layout.createLine(); linha.isValid(); linha = layout.createLine()) {
        linha.setLineWidth(area.width());
        if (static_cast<int>(partes.size()) == cabem - 1) {
            // The last line that fits takes the rest of the text, cut with an ellipsis.
            partes << medidas.elidedText(corrido.mid(linha.textStart()).trimmed(), Qt::ElideRight,
                                         area.width());
            break;
        }
        // Trimming drops the spaces left at the line breaks, so aligned lines do not look shifted.
        partes << corrido.mid(linha.textStart(), linha.textLength()).trimmed();
    }
    layout.endLayout();

    // The height of the lines actually produced, which is less than the area when a short text
    // needs fewer lines than fit.
    const double altura = static_cast<double>(partes.size()) * alturaLinha;
    double y = area.top();
    if (alinhamento & Qt::AlignVCenter)
        y += (area.height() - altura) / 2;
    else if (alinhamento & Qt::AlignBottom)
        y += area.height() - altura;
    const int horizontal = static_cast<int>(alinhamento & Qt::AlignHorizontal_Mask);
    painter.save();
    painter.setFont(fonte);
    painter.setClipRect(area, Qt::IntersectClip);
    for (const QString& parte : partes) {
        painter.drawText(QRectF(area.left(), y, area.width(), alturaLinha), horizontal | Qt::AlignVCenter,
                         parte);
        y += alturaLinha;
    }
    painter.restore();
}

} // namespace sisrep
