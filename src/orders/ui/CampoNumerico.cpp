/*
 * Connects a `QLineEdit` to the shared numeric key filter `FiltroNumerico`. The field's keystrokes
 * are intercepted, and the filter is given the key plus the text that would remain after the key
 * replaces the current selection. The filter's answer decides the outcome: the key is dropped, a
 * different character is typed in its place, or the key passes through unchanged.
 */
#include "orders/ui/CampoNumerico.h"

#include "common/FiltrosTeclas.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace sisrep::ui {

namespace {

// Parented to the field, so the filter is destroyed along with it.
class FiltroNumericoCampo : public QObject {
public:
    FiltroNumericoCampo(QLineEdit* campo, bool decimais)
        : QObject(campo), m_campo(campo), m_decimais(decimais) {}

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (objeto != m_campo || evento->type() != QEvent::KeyPress)
            return false;
        auto* tecla = static_cast<QKeyEvent*>(evento);
        const QString texto = tecla->text();
        // Only single printable characters are judged; Ctrl or Alt combinations go through
        // untouched.
        if (texto.size() != 1 || tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        const QChar c = texto.at(0);
        // Codes 8, 13 and 27 (backspace, Enter, Escape) still reach the shared filter.
        if (c.unicode() < 32 && c.unicode() != 8 && c.unicode() != 13 && c.unicode() != 27)
            return false; // Tab and other control keys keep their own meaning
        // The key replaces the selection: the filter judges the text that will remain.
        QString restante = m_campo->text();
        if (m_campo->hasSelectedText())
            restante.remove(m_campo->selectionStart(), m_campo->selectedText().size());
        const std::u16string atual = restante.toStdU16String();
        const char16_t resultado = FiltroNumerico(m_decimais, c.unicode(), atual.c_str());
        // A zero answer means the key is rejected, so the event is consumed and nothing is typed.
        if (resultado == 0)
            return true;
        if (resultado != c.unicode()) {
            // `insert` replaces any selection with the substituted character, matching the text
            // the filter judged.
            m_campo->insert(QString(QChar(resultado)));
            return true;
        }
        return false;
    }

private:
    QLineEdit* m_campo;
    bool m_decimais;
};

} // namespace

void FiltraNumerico(QLineEdit* campo, bool decimais) {
    campo->installEventFilter(new FiltroNumericoCampo(campo, decimais));
}

} // namespace sisrep::ui
