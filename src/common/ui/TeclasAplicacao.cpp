#include "common/ui/TeclasAplicacao.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPushButton>
#include <QShortcut>

namespace sisrep::ui {

namespace {

// QObject::isSignalConnected is protected; reached through a derived class to ask whether a field's
// returnPressed has a receiver, that is whether the screen gave Enter a meaning there.
struct SinaisCampo : QLineEdit {
    static bool EnterConectado(const QLineEdit* campo) {
        static const QMetaMethod sinal = QMetaMethod::fromSignal(&QLineEdit::returnPressed);
        return (campo->*(&SinaisCampo::isSignalConnected))(sinal);
    }
};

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
        // Enter on a focused button of the program's windows presses it, as Space does: the screens'
        // buttons are no default buttons, so Qt alone lets Enter pass them by.
        if (auto* botao = qobject_cast<QPushButton*>(objeto); botao && !DialogoDoQt(botao)) {
            if (botao->isEnabled())
                botao->click();
            return true;
        }
        auto* campo = qobject_cast<QWidget*>(objeto);
        if (!campo || !EhCampo(campo) || TrataEnter(campo) || DialogoDoQt(campo))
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

    // A field whose Enter runs something of its own: marked by its screen, a search field whose
    // returnPressed is connected, or any field of a pop-up list, where Enter picks the row.
    static bool TrataEnter(QWidget* campo) {
        if (campo->property(kPropriedadeEnterProprio).toBool() || campo->window()->windowType() == Qt::Popup)
            return true;
        auto* linha = qobject_cast<QLineEdit*>(campo);
        return linha && SinaisCampo::EnterConectado(linha);
    }

    static bool EhCampo(QWidget* campo) {
        if (qobject_cast<QLineEdit*>(campo) && campo->parentWidget() &&
            campo->parentWidget()->property(kPropriedadeEnterProprio).toBool())
            return false; // the line edit inside a spin box or combo that claims Enter
        return qobject_cast<QLineEdit*>(campo) || qobject_cast<QAbstractSpinBox*>(campo) ||
               qobject_cast<QComboBox*>(campo);
    }
};

// Whether `janela` itself has a shortcut for `tecla`: an action, a QShortcut or a button's mnemonic.
bool AtalhoDaJanela(const QWidget* janela, const QKeySequence& tecla) {
    for (const QAction* acao : janela->findChildren<QAction*>())
        if (acao->isEnabled() && acao->shortcuts().contains(tecla))
            return true;
    for (const QAction* acao : janela->actions())
        if (acao->isEnabled() && acao->shortcuts().contains(tecla))
            return true;
    for (const QShortcut* atalho : janela->findChildren<QShortcut*>())
        if (atalho->isEnabled() && atalho->keys().contains(tecla))
            return true;
    for (const QAbstractButton* botao : janela->findChildren<QAbstractButton*>())
        if (botao->isEnabled() && botao->isVisible() && botao->shortcut() == tecla)
            return true;
    return false;
}

// Qt matches a screen's Qt::WidgetWithChildrenShortcut through a pop-up it owns (a pop-up is a child
// window), so Esc in the customer information would close the customer screen under the pop-up's own
// event loop. While a pop-up or a modal window has the keyboard, a key that window has no shortcut
// for goes to its focused field as a plain key, never to a shortcut of a window below.
class FiltroAtalhos : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::ShortcutOverride)
            return false;
        QWidget* acima = QApplication::activePopupWidget();
        if (!acima)
            acima = QApplication::activeModalWidget();
        auto* foco = qobject_cast<QWidget*>(objeto);
        if (!acima || !foco || foco->window() != acima)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (tecla->key() == Qt::Key_unknown || AtalhoDaJanela(acima, QKeySequence(tecla->keyCombination())))
            return false;
        evento->accept();
        return true;
    }
};

} // namespace

void InstalaTeclasAplicacao(QApplication& aplicacao) {
    aplicacao.installEventFilter(new FiltroEnterTab(&aplicacao));
    aplicacao.installEventFilter(new FiltroAtalhos(&aplicacao));
}

} // namespace sisrep::ui
