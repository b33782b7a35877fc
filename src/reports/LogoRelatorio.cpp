/*
 * Loads logo_relatorio.png from the session's pictures folder when that file exists; otherwise
 * returns a null image.
 */
#include "reports/LogoRelatorio.h"

#include <QFileInfo>

namespace sisrep {

QImage LogoRelatorio(const TSessaoSistema& sessao) {
    const QString arquivo =
        QString::fromStdString(sessao.PastaImagens) + QStringLiteral("logo_relatorio.png");
    QImage logo;
    if (QFileInfo::exists(arquivo))
        logo.load(arquivo);
    return logo;
}

} // namespace sisrep
