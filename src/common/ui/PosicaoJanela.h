#pragma once

class QWidget;

namespace sisrep::ui {

/// Places `janela` (a dialog about to be shown) centred over `pai`, moved back inside the screen
/// where it would run off an edge. Without `pai`, centred on the screen.
void CentraSobre(QWidget* janela, const QWidget* pai);

} // namespace sisrep::ui
