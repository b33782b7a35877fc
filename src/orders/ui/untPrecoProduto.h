#pragma once

#include "orders/VerificacaoPreco.h"

#include <QDialog>

#include <vector>

class QComboBox;

namespace sisrep {

class Conexao;
class QuadroPrecos;

/// @brief "D E S C O N T O S    P R O D U T O": the product's table and promotional prices for one
/// unit with the order's discounts, gross, net, net with a chosen cash tier and with taxes.
class TfrmPrecoProduto : public QDialog {
    Q_OBJECT
public:
    TfrmPrecoProduto(Conexao& conexao, DadosVerificacaoPreco dados, QWidget* pai = nullptr);

    QuadroPrecos* Quadro() const { return m_quadro; }
    QComboBox* Faixa() const { return m_cbFaixa; }

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Recalcula();

    DadosVerificacaoPreco m_dados;
    std::vector<DescontoAVista> m_faixas;
    QComboBox* m_cbFaixa;
    QuadroPrecos* m_quadro;
};

} // namespace sisrep
