#pragma once

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace sisrep::test {

/// Hears the Show of the next window that `aceita` takes and runs `acao` on it from the event loop that
/// shows it (the dialog's own exec() loop): an application event filter, no timer polling for it.
class ObservadorJanela : public QObject {
public:
    ObservadorJanela(std::function<bool(QWidget*)> aceita, std::function<void(QWidget*)> acao)
        : m_aceita(std::move(aceita)), m_acao(std::move(acao)) {
        qApp->installEventFilter(this);
    }

    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::Show || !objeto->isWidgetType())
            return false;
        auto* janela = static_cast<QWidget*>(objeto);
        if (!janela->isWindow() || !m_aceita(janela))
            return false;
        qApp->removeEventFilter(this);
        QPointer<QWidget> alvo(janela);
        QMetaObject::invokeMethod(
            janela,
            [alvo, acao = m_acao] {
                if (alvo)
                    acao(alvo);
            },
            Qt::QueuedConnection);
        deleteLater();
        return false;
    }

private:
    std::function<bool(QWidget*)> m_aceita;
    std::function<void(QWidget*)> m_acao;
};

/// Runs `acao` once on the next window of type T that opens (a dialog started with exec()).
template <typename T> void NaProximaJanela(std::function<void(T*)> acao) {
    new ObservadorJanela([](QWidget* janela) { return qobject_cast<T*>(janela) != nullptr; },
                         [acao = std::move(acao)](QWidget* janela) { acao(static_cast<T*>(janela)); });
}

} // namespace sisrep::test
