#pragma once

#include "reports/BandaRelatorio.h"
#include "reports/GeometriaGrafico.h"

#include <QImage>
#include <QPainter>
#include <QSize>

namespace sisrep {

/// Paints the chart inside `area` of the painter's device (screen, report page, picture); returns the
/// geometry it used.
GeometriaGrafico DesenhaGrafico(QPainter& painter, const QRectF& area, const Grafico& grafico);

/// The chart as a picture of `tamanho` logical pixels on white, at `escala` device pixels per
/// logical pixel (2 for a high-density screen).
QImage ImagemGrafico(const Grafico& grafico, const QSize& tamanho, double escala = 1);

/// Writes the picture as PNG; throws ErroSisrep ("Não foi possível gravar o arquivo ...") when it
/// cannot.
void SalvaPngGrafico(const Grafico& grafico, const QString& arquivo, const QSize& tamanho, double escala = 1);

/// A report band `alturaMm` high that paints the chart over the printable width.
BandaDesenho BandaGrafico(Grafico grafico, double alturaMm);

} // namespace sisrep
