#pragma once

class QWidget;

namespace sisrep::ui {

/// Places `janela` (a dialog about to be shown) centred over `pai`, moved back inside the screen
/// where it would run off an edge. Without `pai`, centred on the screen.
void CentraSobre(QWidget* janela, const QWidget* pai);

/// Moves `janela` back inside the screen it is on where it runs off an edge (a pop-up placed under a
/// field near the screen's right or bottom edge).
void MantemNaTela(QWidget* janela);

} // namespace sisrep::ui
