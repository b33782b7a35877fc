#include "common/ui/EstiloAplicacao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyleFactory>

namespace sisrep::ui {

namespace {

constexpr const char* kPropriedadeEnter = "sisrepEnterProprio";

// Turns Enter in a single-line field into Tab, application-wide, unless the field claims Enter.
class FiltroEnterTab : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if ((tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
            (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        auto* campo = qobject_cast<QWidget*>(objeto);
        if (!campo || campo->property(kPropriedadeEnter).toBool() || !EhCampo(campo) || DialogoDoQt(campo))
            return false;
        // A combo box with its list open takes Enter as the choice.
        if (auto* combo = qobject_cast<QComboBox*>(campo);
            combo && combo->view() && combo->view()->isVisible())
            return false;
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(campo, &tab);
        return true;
    }

private:
    // Qt's own dialogs (file, print, page set-up...) keep Enter as their default button: Enter in the
    // file name saves. Only the program's forms move to the next field.
    static bool DialogoDoQt(QWidget* campo) {
        const QWidget* janela = campo->window();
        return qobject_cast<const QDialog*>(janela) &&
               !QByteArray(janela->metaObject()->className()).startsWith("sisrep::");
    }

    static bool EhCampo(QWidget* campo) {
        if (qobject_cast<QLineEdit*>(campo) && campo->parentWidget() &&
            campo->parentWidget()->property(kPropriedadeEnter).toBool())
            return false; // the line edit inside a spin box or combo that claims Enter
        return qobject_cast<QLineEdit*>(campo) || qobject_cast<QAbstractSpinBox*>(campo) ||
               qobject_cast<QComboBox*>(campo);
    }
};

} // namespace

void EnterProprio(QWidget* campo) {
    campo->setProperty(kPropriedadeEnter, true);
}

void Maiusculas(QLineEdit* campo) {
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int posicao = campo->cursorPosition();
        campo->setText(maiusculo);
        campo->setCursorPosition(posicao);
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
    aplicacao.installEventFilter(new FiltroEnterTab(&aplicacao));
}

} // namespace sisrep::ui
