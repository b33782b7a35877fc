#include "VigiaJanelas.h"

#include "JanelasMonkey.h"
#include "RegistroMonkey.h"
#include "common/ui/TelaEmbutida.h"

#include <QApplication>
#include <QStackedWidget>

#include <algorithm>
#include <stdexcept>

namespace sisrep::monkey {

VigiaJanelas::VigiaJanelas(QWidget& principal, RegistroMonkey& registro)
    : m_principal(principal), m_area(principal.findChild<QStackedWidget*>(QStringLiteral("pnPrincipal"))),
      m_registro(registro) {
    if (!m_area)
        throw std::runtime_error("a janela principal não tem a área das telas (pnPrincipal)");
}

void VigiaJanelas::Acompanha(QWidget* janela) {
    const bool conhecida = std::any_of(m_janelas.begin(), m_janelas.end(),
                                       [janela](const JanelaDeTela& j) { return j.janela == janela; });
    if (conhecida)
        return;
    for (QWidget* pai = janela->parentWidget(); pai; pai = pai->parentWidget())
        if (auto* tela = qobject_cast<TelaEmbutida*>(pai)) {
            m_janelas.push_back({janela, tela, Descreve(janela) + " da tela " + Descreve(tela)});
            return;
        }
}

void VigiaJanelas::Verifica() {
    if (auto* tela = qobject_cast<TelaEmbutida*>(m_area->currentWidget()))
        m_registro.Tela(Descreve(tela));
    for (QWidget* janela : QApplication::topLevelWidgets()) {
        if (janela == &m_principal || !janela->isVisible() || janela->windowType() == Qt::ToolTip)
            continue;
        m_registro.Janela(Descreve(janela));
        Acompanha(janela);
    }
    // A screen of the client area is closed once it has left the area (it is deleted later): behind
    // another screen it is only hidden. A screen shown elsewhere (inside a dialog) is closed once hidden.
    // Seen on two checks in a row, so that a window closing in the same pass as its screen is not
    // taken for one left open.
    std::erase_if(m_janelas, [](const JanelaDeTela& j) { return !j.janela || !j.janela->isVisible(); });
    for (JanelaDeTela& j : m_janelas) {
        const bool telaFechada = !j.tela || (m_area->indexOf(j.tela) < 0 && !j.tela->isVisible());
        if (telaFechada && j.suspeita && !j.relatada) {
            m_registro.Falha("a janela " + j.descricao + " continua aberta depois que a tela fechou");
            j.relatada = true;
        }
        j.suspeita = telaFechada;
    }
}

} // namespace sisrep::monkey
