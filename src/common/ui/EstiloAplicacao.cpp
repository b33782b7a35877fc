/*
 * Sets the application's look: Fusion style, a light palette and a stylesheet for focused edits
 * and alternating grid rows. It then installs the key handling last. It also provides two
 * per-field helpers, one to mark a field that handles Enter itself and one to force typed text to
 * upper case.
 */
#include "common/ui/EstiloAplicacao.h"

#include "common/ui/TeclasAplicacao.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>
#include <QStyleFactory>

namespace sisrep::ui {

void EnterProprio(QWidget* campo) {
    // The key handling reads this property to leave the field's Enter alone.
    campo->setProperty(kPropriedadeEnterProprio, true);
}

void Maiusculas(QLineEdit* campo) {
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        // Besides skipping needless work, this return ends the recursion: the re-emitted signal
        // below runs this lambda again with text that is already upper case.
        if (maiusculo == texto)
            return;
        // setText moves the cursor to the end, so the position is saved and put back.
        const int posicao = campo->cursorPosition();
        campo->setText(maiusculo);
        campo->setCursorPosition(posicao);
        // setText does not emit textEdited, so the signal is emitted again for other listeners to
        // see the upper-case text.
        emit campo->textEdited(maiusculo);
    });
}

void AplicaEstilo(QApplication& aplicacao) {
    aplicacao.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette paleta = aplicacao.style()->standardPalette();
    paleta.setColor(QPalette::Window, QColor(244, 245, 247));
    paleta.setColor(QPalette::Base, Qt::white);
    paleta.setColor(QPalette::AlternateBase, QColor(250, 248, 245));
    paleta.setColor(QPalette::Highlight, QColor(52, 101, 164));
    paleta.setColor(QPalette::HighlightedText, Qt::white);
    paleta.setColor(QPalette::Button, QColor(236, 238, 241));
    aplicacao.setPalette(paleta);
    aplicacao.setStyleSheet(QStringLiteral(
        "QLineEdit:focus:!read-only, QAbstractSpinBox:focus, QComboBox:editable:focus,"
        " QPlainTextEdit:focus:!read-only, QTextEdit:focus:!read-only { background: rgb(255,255,221); }"
        "QTableView, QTreeView { alternate-background-color: rgb(250,248,245); background: white; }"));
    InstalaTeclasAplicacao(aplicacao);
}

} // namespace sisrep::ui
