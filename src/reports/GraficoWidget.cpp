/*
 * Stores a chart and repaints it on request: DefineGrafico keeps the chart and schedules a paint,
 * and each paint fills white, draws inset 8 pixels and keeps the returned layout.
 */
#include "reports/GraficoWidget.h"

#include "reports/DesenhoGrafico.h"

#include <QPainter>

namespace sisrep {

GraficoWidget::GraficoWidget(QWidget* pai) : QWidget(pai) {
    setFocusPolicy(Qt::StrongFocus);
    setAutoFillBackground(false);
}

void GraficoWidget::DefineGrafico(Grafico grafico) {
    m_grafico = std::move(grafico);
    update();
}

void GraficoWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    m_geometria = DesenhaGrafico(painter, QRectF(rect()).adjusted(8, 8, -8, -8), m_grafico);
}

} // namespace sisrep
