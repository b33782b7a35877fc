#pragma once

#include "common/ui/RegistroTelas.h"

#include <QString>
#include <QWidget>

namespace sisrep {

/// @brief A working screen shown inside the main window's client area: one instance per class,
/// kept alive while the user switches between screens.
class TelaEmbutida : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    /// Whether the screen may close now, after its own clean-up; false keeps it open (an order
    /// being edited, a refresh under way), and MotivoRecusa says why.
    virtual bool FechaTela() { return true; }
    /// What the user is told when FechaTela refused (the main window shows it).
    virtual QString MotivoRecusa() const { return {}; }
    /// The screen's "&Fechar" and Esc: closes when it may. With a window of its own open above it
    /// (a pop-up running its own event loop) the close waits until that window has returned.
    void Fecha();
    /// Where the keyboard goes when the screen comes to the front from the side bar.
    virtual void DefineFoco() {}
    /// Throws ErroSisrep when the screen, as it stands, cannot take `pedido` (it is then not brought
    /// to the front): an order already under way, for example.
    virtual void AdmitePedido(const PedidoTela& pedido) const;
    /// What another screen asked this one to show. A kind of request the screen does not take
    /// throws ErroSisrep, which the registry shows.
    virtual void RecebePedido(const PedidoTela& pedido);
    /// A window of this screen's (a pop-up or a dialog it opened) is open above it.
    bool JanelaAcima() const;
    /// Closes the windows this screen opened, innermost first, so that the loops running them return.
    void FechaJanelasAcima();

private:
    void AdiaFecha(int nivel);

signals:
    /// The screen closed itself (its "&Fechar" or Esc): the main window forgets it.
    void Fechou();
};

} // namespace sisrep
