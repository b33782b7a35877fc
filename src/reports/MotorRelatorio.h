#pragma once

#include "reports/DefinicaoRelatorio.h"

#include <QPagedPaintDevice>
#include <QPaintDevice>

namespace sisrep {

/// @brief Paints a report on a paged device (QPdfWriter, QPrinter, the preview's printer) in two
/// passes: the first places every band on pages, the second paints them with "Página N de M".
///
/// The device must already carry the page layout (DefinicaoRelatorio::LayoutPagina), which the
/// PDF writer, the preview and the print path set up; a printer whose user picked another paper
/// or orientation gets the report laid out again for it.
class MotorRelatorio {
public:
    /// Throws ErroSisrep when the definition does not match its data.
    explicit MotorRelatorio(const DefinicaoRelatorio& definicao);

    /// Paints every page; returns the page count. Throws ErroSisrep when the device cannot be painted.
    int Desenha(QPagedPaintDevice& dispositivo) const;
    /// The first pass alone: how many pages the report takes on that device.
    int ContaPaginas(QPaintDevice& dispositivo) const;

private:
    const DefinicaoRelatorio& m_definicao;
};

} // namespace sisrep
