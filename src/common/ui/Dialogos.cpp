/*
 * Shows the program's message boxes with Portuguese titles and buttons, or passes each one to an
 * installed responder instead of showing a window. The four notices share Mostra, while Confirma
 * asks a yes/no question. The responder is a function-local static read on every call, so
 * installing or clearing it changes all later dialogs.
 */
#include "common/ui/Dialogos.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTranslator>

namespace sisrep::ui {

namespace {

// Set and read on the UI thread only, like the dialogs themselves.
RespostaDialogos& Resposta() {
    static RespostaDialogos resposta;
    return resposta;
}

void Mostra(QWidget* pai, TipoDialogo tipo, QMessageBox::Icon icone, const QString& titulo,
            const QString& texto) {
    // With a responder set, no box is built, and its answer is discarded for these notices.
    if (Resposta()) {
        Resposta()(tipo, texto);
        return;
    }
    QMessageBox caixa(icone, titulo, texto, QMessageBox::NoButton, pai);
    // A custom button carries the Portuguese caption in place of Qt's standard one.
    caixa.addButton(QStringLiteral("&Ok"), QMessageBox::AcceptRole);
    caixa.exec();
}

} // namespace

void MensagemErro(QWidget* pai, const QString& texto) {
    Mostra(pai, TipoDialogo::Erro, QMessageBox::Critical, QStringLiteral("Erro"), texto);
}

void MensagemInformacao(QWidget* pai, const QString& texto) {
    Mostra(pai, TipoDialogo::Informacao, QMessageBox::Information, QStringLiteral("Informação"), texto);
}

void MensagemAtencao(QWidget* pai, const QString& texto) {
    Mostra(pai, TipoDialogo::Atencao, QMessageBox::Warning, QStringLiteral("Atenção"), texto);
}

void MensagemConfirmacao(QWidget* pai, const QString& texto) {
    Mostra(pai, TipoDialogo::Confirmacao, QMessageBox::Question, QStringLiteral("Confirmar"), texto);
}

bool Confirma(QWidget* pai, const QString& texto) {
    if (Resposta())
        return Resposta()(TipoDialogo::Pergunta, texto);
    QMessageBox caixa(QMessageBox::Question, QStringLiteral("Confirmar"), texto, QMessageBox::NoButton, pai);
    QPushButton* sim = caixa.addButton(QStringLiteral("&Sim"), QMessageBox::YesRole);
    QPushButton* nao = caixa.addButton(QStringLiteral("&Não"), QMessageBox::NoRole);
    // Making "&Não" both the default and the escape button means Enter or Esc answers no.
    caixa.setDefaultButton(nao);
    caixa.setEscapeButton(nao);
    caixa.exec();
    // Closing the box any other way leaves clickedButton different from sim, so the result is
    // false.
    return caixa.clickedButton() == sim;
}

void DefineRespostaDialogos(RespostaDialogos resposta) {
    Resposta() = std::move(resposta);
}

void InstalaTraducaoQt() {
    // The application is the translator's parent and owns it. A failed load deletes it at once,
    // and Qt's English texts stay.
    auto* traducao = new QTranslator(QCoreApplication::instance());
    if (traducao->load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(traducao);
    else
        delete traducao;
}

} // namespace sisrep::ui
