#pragma once

#include <QString>
#include <QWidget>

#include <string>

namespace sisrep::monkey {

/// A key the monkey presses, with its modifiers.
struct TeclaSorteada {
    Qt::Key tecla;
    Qt::KeyboardModifiers modificadores;
};

/// The key for a draw `sorteio` in [0, 100) by the keys' weights; `letra` in [0, 26) picks the
/// function key or the Alt+letter when the draw falls on those.
TeclaSorteada SorteiaTecla(int sorteio, int letra);
/// "Esc", "Alt+F", "F5": how the event ring names the key.
std::string NomeTecla(TeclaSorteada tecla);

inline constexpr int kQuantosTextos = 32;
/// One of the texts typed into fields (`indice` in [0, kQuantosTextos)).
QString TextoSorteado(int indice);

/// A field that takes typed text: a line, a text box or a spin box (dates too), not read-only.
bool Editavel(const QWidget* widget);

} // namespace sisrep::monkey
