#pragma once

#include <QWidget>

#include <string>
#include <vector>

namespace sisrep::monkey {

/// The window that takes the user's input now: the open pop-up, else the innermost modal window,
/// else the active window, else the main window. Input to any other window would be input the
/// user could not give.
QWidget* JanelaDoTopo(QWidget* principal);

/// "Class" or "Class#objectName", without the program's namespace: how events and failures name a widget.
std::string Descreve(const QObject* objeto);

/// Whether `widget` is `ancestral` or lies inside it.
bool Dentro(const QWidget* widget, const QWidget* ancestral);

/// The widgets of type T that the user can reach in `janela`: visible, enabled, in this window (not in a
/// window of their own) and outside `fora` (may be null).
template <typename T> std::vector<T*> Alcancaveis(QWidget* janela, const QWidget* fora) {
    std::vector<T*> achados;
    for (T* widget : janela->findChildren<T*>())
        if (widget->isVisible() && widget->isEnabled() && widget->window() == janela &&
            !(fora && Dentro(widget, fora)))
            achados.push_back(widget);
    return achados;
}

} // namespace sisrep::monkey
