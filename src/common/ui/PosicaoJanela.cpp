#include "common/ui/PosicaoJanela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace sisrep::ui {

void CentraSobre(QWidget* janela, const QWidget* pai) {
    const QScreen* tela = pai && pai->screen() ? pai->screen() : QGuiApplication::primaryScreen();
    const QRect area = tela ? tela->availableGeometry() : QRect();
    const QRect sobre = pai ? QRect(pai->mapToGlobal(QPoint(0, 0)), pai->size()) : area;
    QRect quadro = janela->frameGeometry();
    quadro.moveCenter(sobre.center());
    if (area.isValid()) {
        quadro.moveLeft(
            std::clamp(quadro.left(), area.left(), std::max(area.left(), area.right() - quadro.width() + 1)));
        quadro.moveTop(
            std::clamp(quadro.top(), area.top(), std::max(area.top(), area.bottom() - quadro.height() + 1)));
    }
    janela->move(quadro.topLeft());
}

} // namespace sisrep::ui
