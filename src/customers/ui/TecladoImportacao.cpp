#include "customers/ui/TecladoImportacao.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace sisrep {

namespace {

// Enter on a focused button presses it: the windows' buttons are no default buttons, so Qt alone
// would let Enter pass them by.
class EnterNoBotao : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() != QEvent::KeyPress)
            return false;
        const auto* tecla = static_cast<QKeyEvent*>(evento);
        auto* botao = qobject_cast<QPushButton*>(objeto);
        if (!botao || (tecla->key() != Qt::Key_Return && tecla->key() != Qt::Key_Enter) ||
            (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        if (botao->isEnabled())
            botao->click();
        return true;
    }
};

} // namespace

void PreparaTecladoImportacao(QDialog& janela, QLineEdit& caminho,
                              std::function<void(const QString&)> carrega) {
    caminho.setReadOnly(false);
    QObject::connect(&caminho, &QLineEdit::returnPressed, &janela, [&caminho, carrega = std::move(carrega)] {
        const QString texto = caminho.text().trimmed();
        if (!texto.isEmpty())
            carrega(texto);
    });
    auto* filtro = new EnterNoBotao(&janela);
    for (QPushButton* botao : janela.findChildren<QPushButton*>())
        botao->installEventFilter(filtro);
}

} // namespace sisrep
