#pragma once

#include <QDate>
#include <QDialog>

class QCalendarWidget;
class QLineEdit;

namespace sisrep {

/// @brief The date picker: a small borderless calendar that opens on today. Enter or a
/// double-click takes the date; Esc, or leaving the window, closes it without one.
class TfrmBuscaData : public QDialog {
    Q_OBJECT
public:
    explicit TfrmBuscaData(QWidget* pai = nullptr);

    QCalendarWidget* Calendario() const { return m_mcData; }
    /// The date taken; invalid when the user left without one.
    QDate DataEscolhida() const { return m_escolhida; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Escolhe();

    QCalendarWidget* m_mcData;
    QDate m_escolhida;
};

/// The way screens use the picker: it opens right under `campo`; a date taken is written into it as
/// "dd/mm/yyyy" (and kept in the session's `DataSelecionada`); the field gets the focus back.
void SelecionaData(QLineEdit* campo);

} // namespace sisrep
