/*
 * Find where input goes now and name widgets for the log, using Qt's application state or a
 * widget's parent chain.
 */
#include "JanelasMonkey.h"

#include <QApplication>

namespace sisrep::monkey {

QWidget* JanelaDoTopo(QWidget* principal) {
    if (QWidget* popup = QApplication::activePopupWidget())
        return popup;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* ativa = QApplication::activeWindow(); ativa && ativa->isVisible())
        return ativa;
    return principal;
}

std::string Descreve(const QObject* objeto) {
    if (!objeto)
        return "(nada)";
    std::string classe = objeto->metaObject()->className();
    // rfind at position 0 is a prefix test; erasing 8 characters drops "sisrep::", so
    // "sisrep::ui::Tela" becomes "ui::Tela".
    if (classe.rfind("sisrep::", 0) == 0)
        classe.erase(0, 8);
    const QString nome = objeto->objectName();
    return nome.isEmpty() ? classe : classe + "#" + nome.toStdString();
}

bool Dentro(const QWidget* widget, const QWidget* ancestral) {
    // Walks up the parents to the top window; a null widget gives false.
    for (; widget; widget = widget->parentWidget())
        if (widget == ancestral)
            return true;
    return false;
}

} // namespace sisrep::monkey
