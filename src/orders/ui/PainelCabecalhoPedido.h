#pragma once

#include <QFrame>

#include <array>
#include <string>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace sisrep {

struct TDadosNovoCliente;
struct TSessaoSistema;

/// @brief The header of the order entry screen ("pnConsulta"): number, date and status, customer,
/// carrier, billing code, cash sale and payment terms, the order's flags and its notes.
///
/// It lays out its fields, shows the terms and reports the user's changes through signals; the
/// order screen checks the fields and writes the order. The fields are public, as in a designer
/// form, because the screen reads and fills them.
class PainelCabecalhoPedido : public QFrame {
    Q_OBJECT
public:
    explicit PainelCabecalhoPedido(const TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// Shows `quantidade` term fields (1 to 20); those beyond it are cleared.
    void MostraParcelas(int quantidade);
    /// Fills the term fields from a stored condition ("030/060").
    void CarregaPrazos(const std::string& condicao);
    /// The condition the term fields give ("030/060").
    std::string MontaCondicaoPagamento() const;
    /// The new customer's window (customer code "0") filled with `dados`; the confirmed data go back
    /// into `dados`, with `Alterou` telling whether they changed. False when closed unconfirmed.
    bool EditaClienteNovo(TDadosNovoCliente& dados);

    QLineEdit* edNumero = nullptr;
    QLineEdit* edData = nullptr;
    QLabel* lbStatus = nullptr;
    QLineEdit* edCodCliente = nullptr;
    QToolButton* sbCliente = nullptr;
    /// The registered customer's financial information pop-up.
    QToolButton* sbInfoCliente = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QLabel* lbUF = nullptr;
    QLineEdit* edCodTransportadora = nullptr;
    QToolButton* sbTransportadora = nullptr;
    QLineEdit* edNomeTransportadora = nullptr;
    QLineEdit* edCodFat = nullptr;
    QComboBox* cbTipoFrete = nullptr;
    QCheckBox* chbAVista = nullptr;
    QComboBox* cbPrazoAVista = nullptr;
    QLabel* lbDescontoAvista = nullptr;
    QLineEdit* edNParcelas = nullptr;
    std::array<QLineEdit*, 20> edPrazo{};
    QPushButton* btPagamento = nullptr;
    QCheckBox* chbCotacao = nullptr;
    QCheckBox* chbMIFF = nullptr;
    QCheckBox* chbRetira = nullptr;
    QCheckBox* chbPicado = nullptr;
    QCheckBox* chbComplemento = nullptr;
    QCheckBox* cbManga = nullptr;
    QCheckBox* chbAdicionalEstado = nullptr;
    QLabel* lbAdicionalEstado = nullptr;
    QCheckBox* chbAplicarPromocao = nullptr;
    QCheckBox* chbUsarFrete = nullptr;
    QLabel* lbFrete = nullptr;
    QLineEdit* edObservacoes = nullptr;

signals:
    /// The search button beside the customer or the carrier (F2 in its field does the same).
    void BuscaClientePedida();
    /// The search button with "0" in the customer code: the new customer's data are asked for.
    void ClienteNovoPedido();
    void BuscaTransportadoraPedida();
    void PagamentoPedido();
    void AVistaMudou(bool marcado);
    void FaixaAVistaMudou(int indice);
    /// "Aplicar Promoção" or "Usar Frete:": every item's price changes.
    void PrecosMudaram();
    /// "Adicional UF": the customer's state surcharge and every item's price change.
    void AdicionalEstadoMudou();
    /// A flag, a term or the notes typed: the order has changes to save.
    void Editado();

private:
    const TSessaoSistema& m_sessao;
};

} // namespace sisrep
