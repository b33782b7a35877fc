#pragma once

#include <QWidget>

#include <array>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QToolButton;

namespace sisrep {

class ModeloItensPedido;
struct TSessaoSistema;

/// @brief The items of the order entry screen: the entry panel of one product ("pnProduto": code,
/// quantity, discounts and its prices) above the grid of the order's items ("dbgItens").
///
/// It lays out and clears its fields, shows prices, sorts the grid by a clicked column and reports
/// the user's requests through signals; the order screen looks products up and writes the items.
/// The fields are public, as in a designer form, because the screen reads and fills them.
class PainelItemPedido : public QWidget {
    Q_OBJECT
public:
    explicit PainelItemPedido(const TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// Empties the entry panel: no product, quantity 1, zero discounts open for typing.
    void Limpa();
    /// Shows the product's prices; `promocao` paints the gross price in the promotion's colours.
    void MostraPrecos(const QString& bruto, const QString& liquido, const QString& liquidoST, bool promocao,
                      const QString& adicionalEstado);
    void LimpaPrecos();
    /// A typed number; text that is no number reads as 0 (the field checks refuse it).
    static double LeCampo(const QLineEdit* campo);
    double QuantidadeDigitada() const;
    std::array<double, 7> DescontosDigitados() const;

    QFrame* pnProduto = nullptr;
    QLineEdit* edItem = nullptr;
    QLineEdit* edCodigo = nullptr;
    QToolButton* sbConsultaProduto = nullptr; ///< the product lookup (F5)
    QLabel* lbDescricao = nullptr;
    QLineEdit* edQuantidade = nullptr;
    QLabel* lbEmbalagem = nullptr;
    QLabel* lbUnidade = nullptr;
    QLabel* lbEstoque = nullptr;
    std::array<QLineEdit*, 7> edDesconto{};
    QCheckBox* chbDesconto = nullptr;
    QLabel* lbDescontoMaximo = nullptr;
    QLabel* lbPrecoBruto = nullptr;
    QLabel* lbPrecoLiq = nullptr;
    QLabel* lbPrecoLiqST = nullptr;
    QLineEdit* edAdicionaEstado = nullptr;
    QComboBox* cbSimilar = nullptr;
    QPushButton* btAdicionar = nullptr;
    QPushButton* btAplicar = nullptr;
    QLabel* imgProduto = nullptr; ///< the product's picture, or the default one without a product

    QTableView* dbgItens = nullptr;
    ModeloItensPedido* modeloItens = nullptr;

signals:
    void AdicionarPedido();
    void AplicarPedido();
    /// Double click on the net prices (F6 on the screen does the same).
    void VerificacaoPrecoPedida();
    /// Double click on the gross price (F7 on the screen does the same).
    void DescontosProdutoPedidos();
    void SimilarEscolhido(const QString& codigo);
    /// The search button beside the product code (F5 on the screen does the same).
    void ConsultaProdutosPedida();
    void CodigoEditado();
    /// Enter or a double click on a row of the grid; Delete on it.
    void EdicaoItemPedida();
    void ExclusaoItemPedida();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QWidget* MontaEntrada(const TSessaoSistema& sessao);
    void MontaGrade();
};

} // namespace sisrep
