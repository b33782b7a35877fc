#pragma once

#include <QDialog>

class QTableWidget;

namespace sisrep {

class Conexao;

/// @brief "F O R N E C E D O R E S    P R O D U T O": the suppliers of one product with their codes,
/// the preferred one marked. Esc or "&Voltar" closes it.
class TfrmFornecedoresProduto : public QDialog {
    Q_OBJECT
public:
    TfrmFornecedoresProduto(Conexao& conexao, const QString& codigo, const QString& descricao,
                            QWidget* pai = nullptr);

    QTableWidget* Grade() const { return m_grade; }

protected:
    void showEvent(QShowEvent* evento) override;

private:
    Conexao& m_conexao;
    QString m_codigo;
    QTableWidget* m_grade;
};

} // namespace sisrep
