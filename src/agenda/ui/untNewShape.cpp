/*
 * A widget that paints one of six shapes with a stored pen and brush. Each setter stores its value
 * and calls update(), so the change appears at the next paintEvent.
 */
#include "agenda/ui/untNewShape.h"

#include <QPainter>

#include <algorithm>

namespace sisrep {

TNewShape::TNewShape(QWidget* pai) : QWidget(pai) {}

void TNewShape::DefineForma(Forma forma) {
    m_forma = forma;
    update();
}

void TNewShape::DefineCornerSize(int tamanho) {
    m_cornerSize = tamanho;
    update();
}

void TNewShape::DefineCaneta(const QPen& caneta) {
    m_caneta = caneta;
    update();
}

void TNewShape::DefinePincel(const QBrush& pincel) {
    m_pincel = pincel;
    update();
}

// Insets by half the pen width so the stroke stays inside the widget. With a 4 px pen on a 100×60
// widget, the area is (2,2,96,56). Square forms then take the 56 px side centred at (50,30), that
// is x from 22 to 78.
void TNewShape::paintEvent(QPaintEvent*) {
    QPainter pintor(this);
    pintor.setRenderHint(QPainter::Antialiasing);
    pintor.setPen(m_caneta);
    pintor.setBrush(m_pincel);
    const qreal meia = m_caneta.widthF() / 2.0;
    QRectF area = QRectF(rect()).adjusted(meia, meia, -meia, -meia);
    const bool quadrada =
        m_forma == Forma::Quadrado || m_forma == Forma::QuadradoArredondado || m_forma == Forma::Circulo;
    if (quadrada) {
        const qreal lado = std::min(area.width(), area.height());
        area = QRectF(area.center().x() - lado / 2, area.center().y() - lado / 2, lado, lado);
    }
    switch (m_forma) {
    case Forma::Retangulo:
    case Forma::Quadrado:
        pintor.drawRect(area);
        break;
    case Forma::RetanguloArredondado:
    case Forma::QuadradoArredondado:
        // The corner radii are in pixels, the same on both axes.
        pintor.drawRoundedRect(area, m_cornerSize, m_cornerSize);
        break;
    case Forma::Elipse:
    case Forma::Circulo:
        pintor.drawEllipse(area);
        break;
    }
}

} // namespace sisrep
