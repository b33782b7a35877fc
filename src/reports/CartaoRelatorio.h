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
    std::function<void(QPainter&, const QRectF&, const RegistroRelatorio&)> desenha;
};

} // namespace sisrep
