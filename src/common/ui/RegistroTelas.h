#pragma once

#include <functional>
#include <map>
#include <string>

namespace sisrep {

class TelaEmbutida;

/// A request to open a screen: its class and what it should show ({"cliente", "000123"}, ...).
struct PedidoTela {
    std::string classe;
    std::map<std::string, std::string> parametros;
};

/// @brief How one screen opens another without including it: the application registers who opens
/// each screen class at start-up, and a screen asks here ("the order entry for customer X"). A screen
/// never includes a screen of a higher folder. UI thread only.
class RegistroTelas {
public:
    /// Opens (or brings to the front) the screen and hands it the request's parameters.
    using Abertura = std::function<TelaEmbutida*(const PedidoTela& pedido)>;

    static RegistroTelas& Instancia();

    void Registra(const std::string& classe, Abertura abertura);
    void Remove(const std::string& classe);
    bool Registrada(const std::string& classe) const;
    /// The opened screen; nullptr when no screen of that class is registered in this program.
    TelaEmbutida* Abre(const PedidoTela& pedido) const;

private:
    std::map<std::string, Abertura> m_aberturas;
};

} // namespace sisrep
