#pragma once

#include <QString>

#include <functional>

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

/// The kind of a standard dialog, as a responder sees it.
enum class TipoDialogo { Erro, Informacao, Atencao, Confirmacao, Pergunta };

/// Answers the standard dialogs in place of a person: with a responder installed, no window is shown;
/// the responder receives each dialog and its answer is what Confirma returns (ignored for the others).
/// Tests install one (tests/support/LeitorMensagens.h); an empty function restores the windows.
using RespostaDialogos = std::function<bool(TipoDialogo tipo, const QString& texto)>;
void DefineRespostaDialogos(RespostaDialogos resposta);

/// Loads Qt's own Brazilian Portuguese texts for the library's dialogs (file, print, colour).
void InstalaTraducaoQt();

} // namespace sisrep::ui
