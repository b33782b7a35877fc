#include "reports/DesenhoRelatorio.h"

#include <QPaintDevice>

#include <algorithm>

namespace sisrep {

double MmNoDispositivo(const QPainter& painter, double mm) {
    const QPaintDevice* dispositivo = painter.device();
    return mm * (dispositivo ? dispositivo->logicalDpiX() : 96) / 25.4;
}

void DesenhaImagemAjustada(QPainter& painter, const QRectF& area, const QImage& imagem) {
    if (imagem.isNull() || area.isEmpty())
        return;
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
    painter.setClipRect(area, Qt::IntersectClip);
    QRectF usado;
    painter.drawText(area, static_cast<int>(alinhamento) | Qt::TextWordWrap, texto, &usado);
    painter.restore();
    return std::min(usado.height(), area.height());
}

} // namespace sisrep
