#pragma once

#include "common/SessaoSistema.h"

#include <QImage>

namespace sisrep {

/// The report logo: "logo_relatorio.png" of the pictures folder when there is one; none otherwise.
QImage LogoRelatorio(const TSessaoSistema& sessao);

} // namespace sisrep
