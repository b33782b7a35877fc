#pragma once

#include "reports/RegistroRelatorio.h"

#include <QPainter>
#include <QRectF>

#include <functional>

namespace sisrep {

/// @brief Detail printed as a grid of cards (photo catalogues): `colunas` cards across and
/// `linhasPorPagina` lines on a full page, each card painted by `desenha` inside its cell.
/// The column set still serves the exports, which list the same rows as a table.
struct CartaoRelatorio {
    int colunas = 4;
    int linhasPorPagina = 5;
    double espacoMm = 1.5;
    bool moldura = true;
    /// Room between a cell's edge and the area `desenha` receives.
    double folgaMm = 1;
    /// A card of fixed size (a template's grid): the width and height of a cell, instead of the
    /// printable width shared by `colunas` and the body shared by `linhasPorPagina`. With a fixed
    /// height, a page holds as many lines as fit in its body. 0 keeps the shared measure.
    double larguraMm = 0;
    double alturaMm = 0;
    std::function<void(QPainter&, const QRectF&, const RegistroRelatorio&)> desenha;
};

} // namespace sisrep
