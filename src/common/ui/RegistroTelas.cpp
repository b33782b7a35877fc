#include "common/ui/RegistroTelas.h"

namespace sisrep {

RegistroTelas& RegistroTelas::Instancia() {
    static RegistroTelas registro;
    return registro;
}

void RegistroTelas::Registra(const std::string& classe, Abertura abertura) {
    m_aberturas[classe] = std::move(abertura);
}

void RegistroTelas::Remove(const std::string& classe) {
    m_aberturas.erase(classe);
}

bool RegistroTelas::Registrada(const std::string& classe) const {
    return m_aberturas.contains(classe);
}

TelaEmbutida* RegistroTelas::Abre(const PedidoTela& pedido) const {
    const auto abertura = m_aberturas.find(pedido.classe);
    return abertura == m_aberturas.end() ? nullptr : abertura->second(pedido);
}

} // namespace sisrep
