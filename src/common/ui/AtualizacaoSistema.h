#pragma once

#include "common/ui/RegistroTelas.h"

namespace sisrep::ui {

/// The program's self-update window, opened through the screen registry by every screen that hears
/// of another version (login, end of a run, transmission, the online screens).
inline constexpr const char* kTelaAtualizaSistema = PedidoAtualizaSistema::kClasse;

/// Opens the self-update window, modal. A successful update ends this program and starts the new
/// one; after a failure (already shown) the call returns and this program keeps working.
inline void AbreAtualizacaoSistema() {
    RegistroTelas::Instancia().Abre(PedidoAtualizaSistema{});
}

} // namespace sisrep::ui
