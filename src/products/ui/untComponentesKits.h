#pragma once

#include "products/FornecedoresProduto.h"

#include <QDialog>

#include <vector>

class QTableWidget;

namespace sisrep {

/// @brief "C O M P O N E N T E S   D O  K I T": the components of a kit with their quantities.
/// Enter, Esc, a double-click or "&Voltar" close it.
class TfrmComponentesKits : public QDialog {
    Q_OBJECT
public:
    TfrmComponentesKits(const std::vector<ComponenteKit>& componentes, QWidget* pai = nullptr);

    QTableWidget* Grade() const { return m_grade; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QTableWidget* m_grade;
};

} // namespace sisrep
