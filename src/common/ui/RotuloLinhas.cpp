/*
 * Breaks text into at most a fixed number of lines for a label that paints them itself.
 * LinhasQueCabem lays the text out with Qt's word-or-anywhere wrapping. RotuloLinhas draws those
 * lines in paintEvent, and its size hints fix its height to that many line spacings plus the frame
 * margins.
 */
#include "common/ui/RotuloLinhas.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace sisrep::ui {

QStringList LinhasQueCabem(const QString& texto, const QFont& fonte, int largura, int linhas) {
    QStringList resultado;
    if (texto.isEmpty() || linhas <= 0 || largura <= 0)
        return resultado;
    QTextLayout layout(texto, fonte);
    QTextOption opcao;
    opcao.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(opcao);
    layout.beginLayout();
    for (;;) {
        QTextLine linha = layout.createLine();
        if (!linha.isValid())
            break;
        linha.setLineWidth(largura);
        // Once the last allowed line is reached, everything from that line's start is taken with
        // its whitespace collapsed and elided instead of wrapped. With linhas = 2, the first line
        // is added normally, and on the second pass the size is 1, so the rest of the text goes on
        // that line.
        if (resultado.size() == linhas - 1) {
            // The last line shown takes what is left, cut with "…" when it does not fit.
            const QString resto = texto.mid(linha.textStart()).simplified();
            resultado << QFontMetrics(fonte).elidedText(resto, Qt::ElideRight, largura);
            break;
        }
        resultado << texto.mid(linha.textStart(), linha.textLength()).trimmed();
    }
    layout.endLayout();
    return resultado;
}

// The count is at least 1, so zero or a negative count gives a one-line label. The Ignored
// horizontal policy lets layouts give it any width while its height stays fixed.
RotuloLinhas::RotuloLinhas(int linhas, QWidget* pai) : QLabel(pai), m_linhas(std::max(1, linhas)) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

QSize RotuloLinhas::sizeHint() const {
    ensurePolished();
    // The margins the style sheet's border and padding take, whatever the label's current size.
    const int margens = height() - contentsRect().height();
    return {QLabel::sizeHint().width(), m_linhas * fontMetrics().lineSpacing() + margens};
}

QSize RotuloLinhas::minimumSizeHint() const {
    // A minimum width of 1 lets layouts squeeze the label horizontally, while its height never
    // drops below the full line count.
    return {1, sizeHint().height()};
}

void RotuloLinhas::changeEvent(QEvent* evento) {
    QLabel::changeEvent(evento);
    if (evento->type() == QEvent::FontChange || evento->type() == QEvent::StyleChange)
        updateGeometry();
}

void RotuloLinhas::paintEvent(QPaintEvent* evento) {
    QFrame::paintEvent(evento); // the frame; the style sheet's background is already painted
    QPainter pintor(this);
    pintor.setFont(font());
    pintor.setPen(palette().color(foregroundRole()));
    const QRect area = contentsRect();
    const int altura = fontMetrics().lineSpacing();
    int y = area.top();
    for (const QString& linha : LinhasQueCabem(text(), font(), area.width(), m_linhas)) {
        pintor.drawText(QRect(area.left(), y, area.width(), altura), Qt::AlignLeft | Qt::AlignVCenter, linha);
        y += altura;
    }
}

} // namespace sisrep::ui
