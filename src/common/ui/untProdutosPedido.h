#pragma once

#include <QDialog>
#include <QString>

#include <vector>

class QTableView;
class QStandardItemModel;

namespace sisrep {

/// @brief One product a typed code matched: its code and its short description.
struct OpcaoProduto {
    QString Codigo;
    QString Descricao;
};

/// @brief "S E L E C I O N E    U M    P R O D U T O": the products a typed code matched (the order's
/// product code, the conversion screen's search). Closing the window in any way chooses the product
/// under the cursor.
class TfrmProdutosPedido : public QDialog {
    Q_OBJECT
public:
    /// Starts on the product whose code is `digitado`, else the first whose code begins with it
    /// (case-insensitive), else the first.
    TfrmProdutosPedido(const std::vector<OpcaoProduto>& produtos, const QString& digitado,
                       QWidget* pai = nullptr);

    /// The row chosen (the one under the cursor when the window closed).
    int Escolhido() const;
    QTableView* Grade() const { return m_grade; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QTableView* m_grade;
    QStandardItemModel* m_modelo;
};

} // namespace sisrep
