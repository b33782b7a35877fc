#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

namespace sisrep::test {

/// Reads and closes (with its first button) every message box that shows up while a test waits.
class LeitorMensagens : public QObject {
public:
    LeitorMensagens() {
        m_relogio.setInterval(20);
        QObject::connect(&m_relogio, &QTimer::timeout, [this] {
            if (auto* caixa = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                mensagens << caixa->text();
                caixa->buttons().first()->click();
            }
        });
        m_relogio.start();
    }
    QStringList mensagens;

private:
    QTimer m_relogio;
};

} // namespace sisrep::test
