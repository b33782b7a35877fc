#pragma once

#include <functional>

class QDialog;
class QLineEdit;
class QString;

namespace sisrep {

/// The keyboard of the import windows (items of an order, a customer's codes): a path typed in
/// "Caminho :" is read with Enter (`carrega`) as one chosen with the file button. Enter on a focused
/// button, the file button included, presses it as everywhere in the program.
void PreparaTecladoImportacao(QDialog& janela, QLineEdit& caminho,
                              std::function<void(const QString&)> carrega);

} // namespace sisrep
