/*
 * Keeps top-level windows on a screen. Both public functions find the available area of a screen:
 * the one under a given point, else the window's own screen, else the primary screen. They then
 * pass the window's frame through one clamping helper before moving it. CentraSobre first centres
 * the frame over the parent's rectangle, or over that screen area when there is no parent.
 */
#include "common/ui/PosicaoJanela.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace sisrep::ui {

namespace {

// `quadro` moved inside `area`; a window larger than the area keeps its top-left corner on it.
QPoint DentroDe(QRect quadro, const QRect& area) {
    if (!area.isValid())
        return quadro.topLeft();
    // For example, with an area from 0 to 1919 and a frame 400 wide at left 1700, the upper bound
    // is 1919 - 400 + 1 = 1520, so the frame moves left to 1520. A frame wider than the area gets
    // the area's left edge, because max keeps the lower bound.
    quadro.moveLeft(
        std::clamp(quadro.left(), area.left(), std::max(area.left(), area.right() - quadro.width() + 1)));
    quadro.moveTop(
        std::clamp(quadro.top(), area.top(), std::max(area.top(), area.bottom() - quadro.height() + 1)));
    return quadro.topLeft();
}

QRect AreaDaTela(const QWidget* janela, const QPoint& ponto) {
    const QScreen* tela = QGuiApplication::screenAt(ponto);
    if (!tela)
        tela = janela && janela->screen() ? janela->screen() : QGuiApplication::primaryScreen();
    return tela ? tela->availableGeometry() : QRect();
}

} // namespace

void CentraSobre(QWidget* janela, const QWidget* pai) {
    const QRect area =
        AreaDaTela(pai ? pai : janela, pai ? pai->mapToGlobal(pai->rect().center()) : QPoint());
    const QRect sobre = pai ? QRect(pai->mapToGlobal(QPoint(0, 0)), pai->size()) : area;
    QRect quadro = janela->frameGeometry();
    quadro.moveCenter(sobre.center());
    janela->move(DentroDe(quadro, area));
}

void MantemNaTela(QWidget* janela) {
    const QRect quadro = janela->frameGeometry();
    janela->move(DentroDe(quadro, AreaDaTela(janela, quadro.topLeft())));
}

} // namespace sisrep::ui
