#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>

namespace sisrep {

// Small drawing aids for the painters of cards and drawn bands, which work in the pixels of
// whatever device the report is going to (screen preview, printer, PDF, export picture).

/// Millimetres in the pixels of the painter's device.
double MmNoDispositivo(const QPainter& painter, double mm);
/// The picture scaled to fit the area, proportions kept, centred; nothing for a null picture.
void DesenhaImagemAjustada(QPainter& painter, const QRectF& area, const QImage& imagem);
/// Text wrapped at word boundaries inside the area (clipped to it); returns the height used.
double DesenhaTextoQuebrado(QPainter& painter, const QRectF& area, const QString& texto, const QFont& fonte,
                            Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignTop);
/// Text wrapped at word boundaries into at most `linhas` lines that fit the area's height, the last
/// one ending in "…" when the text goes on: a long text is cut inside its area, never clipped mid-line.
/// The block of lines takes the vertical alignment inside the area.
void DesenhaTextoLimitado(QPainter& painter, const QRectF& area, const QString& texto, const QFont& fonte,
                          Qt::Alignment alinhamento, int linhas);

} // namespace sisrep
