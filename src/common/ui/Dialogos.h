#pragma once

#include <QString>

class QWidget;

namespace sisrep::ui {

// The four standard dialogs, with Portuguese titles and buttons.
void MensagemErro(QWidget* pai, const QString& texto);
void MensagemInformacao(QWidget* pai, const QString& texto);
void MensagemAtencao(QWidget* pai, const QString& texto);
/// A question-style notice with only "&Ok".
void MensagemConfirmacao(QWidget* pai, const QString& texto);
/// "&Sim" / "&Não"; true on "&Sim".
bool Confirma(QWidget* pai, const QString& texto);

/// Loads Qt's own Brazilian Portuguese texts for the library's dialogs (file, print, colour).
void InstalaTraducaoQt();

} // namespace sisrep::ui
