#pragma once

#include "products/LinhaProduto.h"

#include <QDialog>

#include <vector>

class QStandardItemModel;
class QTableView;

namespace sisrep {

/// @brief "S E L E C I O N E    U M    P R O D U T O    S I M I L A R": the typed product without
/// stock and the others of its similar group, with their net prices with taxes and stock (drawn
/// white on red where there is none or the product is not released). Closing the window in any
/// way chooses the product under the cursor.
class TfrmProdutosPedidoSimilar : public QDialog {
    Q_OBJECT
public:
    /// `linhas` priced by CalculaPrecosSimilar; the window starts on `digitado`.
    TfrmProdutosPedidoSimilar(std::vector<LinhaProduto> linhas, const QString& digitado,
                              QWidget* pai = nullptr);

    /// The product under the cursor when the window closed; null when the list is empty.
    const LinhaProduto* Escolhido() const;
    QTableView* Grade() const { return m_grade; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    std::vector<LinhaProduto> m_linhas;
    QTableView* m_grade;
    QStandardItemModel* m_modelo;
};

} // namespace sisrep
