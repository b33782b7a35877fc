/*
 * Maps screen class names to opening functions in one process-wide registry. Abre looks up the
 * class named by the request's type and calls its function. An unknown class, or an ErroSisrep
 * thrown while opening, becomes an informational message and a nullptr result. Registering a class
 * again replaces its previous function.
 */
#include "common/ui/RegistroTelas.h"

#include "common/Erro.h"
#include "common/ui/Dialogos.h"

#include <QApplication>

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
    const std::string classe = ClasseDoPedido(pedido);
    const auto abertura = m_aberturas.find(classe);
    if (abertura == m_aberturas.end()) {
        ui::MensagemInformacao(QApplication::activeWindow(),
                               QStringLiteral("Esta tela não está disponível nesta instalação (%1).")
                                   .arg(QString::fromStdString(classe)));
        return nullptr;
    }
    // A copy: the call may register this class again (a screen created on first use).
    const Abertura abre = abertura->second;
    try {
        return abre(pedido);
    } catch (const ErroSisrep& erro) {
        ui::MensagemInformacao(QApplication::activeWindow(), QString::fromUtf8(erro.what()));
        return nullptr;
    }
}

} // namespace sisrep
