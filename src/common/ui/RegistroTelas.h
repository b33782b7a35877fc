#pragma once

#include "common/ui/PedidosTela.h"

#include <functional>
#include <map>
#include <string>

namespace sisrep {

class TelaEmbutida;

/// @brief How one screen opens another without including it: the application registers who opens
/// each screen class at start-up, and a screen hands it a typed request (PedidosTela.h). A screen
/// never includes a screen of a higher folder. UI thread only.
class RegistroTelas {
public:
    /// Opens (or brings to the front) the screen and hands it the request. An ErroSisrep thrown here
    /// is a request the screen cannot honour: Abre shows its message.
    using Abertura = std::function<TelaEmbutida*(const PedidoTela& pedido)>;

    static RegistroTelas& Instancia();

    void Registra(const std::string& classe, Abertura abertura);
    /// Registers a window opened by one kind of request only (a modal window over the asking screen).
    template <typename Pedido> void RegistraPedido(std::function<TelaEmbutida*(const Pedido&)> abertura) {
        Registra(Pedido::kClasse, [abertura = std::move(abertura)](const PedidoTela& pedido) {
            return abertura(std::get<Pedido>(pedido));
        });
    }
    void Remove(const std::string& classe);
    bool Registrada(const std::string& classe) const;
    template <typename Pedido> bool Registrado() const { return Registrada(Pedido::kClasse); }
    /// The opened screen; nullptr when it is a modal window that already closed, or when the request
    /// could not be honoured (the user was told why).
    TelaEmbutida* Abre(const PedidoTela& pedido) const;

private:
    std::map<std::string, Abertura> m_aberturas;
};

} // namespace sisrep
