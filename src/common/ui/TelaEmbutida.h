#pragma once

#include "common/ui/RegistroTelas.h"

#include <QWidget>

namespace sisrep {

/// @brief A working screen shown inside the main window's client area: one instance per class,
/// kept alive while the user switches between screens.
class TelaEmbutida : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Whether the screen may close now, after its own clean-up; false keeps it open (an order
    /// being edited).
    virtual bool FechaTela() { return true; }
    /// The screen's "&Fechar" and Esc: closes when it may.
    void Fecha() {
        if (FechaTela())
            emit Fechou();
    }
    /// Where the keyboard goes when the screen comes to the front from the side bar.
    virtual void DefineFoco() {}
    /// What another screen asked this one to show (RegistroTelas::Abre); the side bar asks nothing.
    virtual void RecebePedido(const PedidoTela&) {}

signals:
    /// The screen closed itself (its "&Fechar" or Esc): the main window forgets it.
    void Fechou();
};

} // namespace sisrep
