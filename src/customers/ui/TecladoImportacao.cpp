/*
 * Makes the import path field editable and, on Enter, passes its trimmed text to carrega; a blank
 * field does nothing.
 */
#include "customers/ui/TecladoImportacao.h"

#include <QDialog>
#include <QLineEdit>

namespace sisrep {

void PreparaTecladoImportacao(QDialog& janela, QLineEdit& caminho,
                              std::function<void(const QString&)> carrega) {
    caminho.setReadOnly(false);
    // The connection's context is janela, so it is dropped when the window is destroyed.
    QObject::connect(&caminho, &QLineEdit::returnPressed, &janela, [&caminho, carrega = std::move(carrega)] {
        const QString texto = caminho.text().trimmed();
        if (!texto.isEmpty())
            carrega(texto);
    });
}

} // namespace sisrep
