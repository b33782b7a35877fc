#pragma once

#include "orders/VerificacaoPreco.h"

#include <QDialog>

#include <array>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;

namespace sisrep {

class Conexao;
class QuadroPrecos;

/// Who opened the price check: the order entry takes the accepted price as its first discount;
/// the product lookup adds the product from here, with the quantity the window then shows; the
/// catalogue only confirms it.
enum class OrigemPrecoDigitado { Pedido, ConsultaProPedido, Catalogo };

/// @brief "V E R I F I C A Ç Ã O   D E   P R E Ç O": the product's prices for one unit with the
/// discounts typed here, the chosen cash tier, a desired price and the customer's last purchase.
/// A desired price at or above the minimum is accepted as the equivalent first discount.
class TfrmPrecoDigitado : public QDialog {
    Q_OBJECT
public:
    TfrmPrecoDigitado(Conexao& conexao, DadosVerificacaoPreco dados, QWidget* pai = nullptr,
                      OrigemPrecoDigitado origem = OrigemPrecoDigitado::Pedido);

    /// The product lookup's adding: Enter in the quantity hands over the quantity, the seven
    /// discounts and the desired price (0 for none); true closes the window.
    using Adicao =
        std::function<bool(double quantidade, const std::array<double, 7>& descontos, double desejado)>;
    void DefineAdicao(double quantidade, Adicao adicao);
    QLineEdit* Quantidade() const { return m_edQuantidade; }

    /// The first discount that gives the accepted desired price; nothing when the window was left.
    const std::optional<double>& DescontoAceito() const { return m_descontoAceito; }
    QLineEdit* Desconto(int i) const { return m_edDesconto[static_cast<std::size_t>(i)]; }
    QLineEdit* PrecoDesejado() const { return m_edDesejado; }
    QuadroPrecos* Quadro() const { return m_quadro; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Recalcula();
    bool SaidaDesconto(int i);
    void ConfirmaDesejado();
    void ConfirmaQuantidade();

    DadosVerificacaoPreco m_dados;
    OrigemPrecoDigitado m_origem;
    Adicao m_adicao;
    std::vector<DescontoAVista> m_faixas;
    VerificacaoPreco m_precos;
    std::optional<double> m_descontoAceito;
    std::array<QLineEdit*, 3> m_edDesconto{};
    QComboBox* m_cbFaixa;
    QLineEdit* m_edDesejado;
    QLineEdit* m_edQuantidade;
    QuadroPrecos* m_quadro;
    QLabel* m_lbMinimo;
    QLabel* m_lbUltimaVenda;
};

} // namespace sisrep
