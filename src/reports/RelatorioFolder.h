#pragma once

#include "reports/DefinicaoRelatorio.h"
#include "reports/ModeloFolder.h"

#include <QImage>
#include <QString>

namespace sisrep {

/// What a flyer takes besides its template and rows.
struct ContextoFolder {
    /// Over the whole page under the cards; a null picture leaves the page white.
    QImage fundo;
    /// Where the product pictures are, and their extension (".jpg" in a name is replaced by it).
    QString pastaImagens;
    QString extensaoImagem = QStringLiteral(".jpg");
    /// Title of the print job and the PDF, and the suggested name of an exported file.
    QString titulo;
};

/// @brief A template as a report of the module: its page without the shared header and footer, its
/// strips as the page's own header and footer, its card as a grid of fixed-size cards that flows
/// over as many pages as the rows need. The variables' current values decide what is shown. The
/// exports list the rows with the card's fields that have a `titulo`.
///
/// Throws ErroSisrep when an element names a field that `dados` lack.
DefinicaoRelatorio DefinicaoFolder(const ModeloFolder& modelo, DadosRelatorio dados,
                                   const ContextoFolder& contexto);

} // namespace sisrep
