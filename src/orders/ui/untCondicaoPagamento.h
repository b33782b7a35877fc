#pragma once

#include "orders/PrazosPagamento.h"
#include "orders/RecalcularFrete.h"

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace sisrep {

class Conexao;
class ModeloPrazosPagamento;
struct TSessaoSistema;

/// @brief The state of the order screen that the payment window starts from and mirrors.
struct EstadoCondicaoPagamento {
    bool AVista = false;                ///< "A vista?"
    std::vector<DescontoAVista> Faixas; ///< the cash tiers offered (the list has an empty first entry)
    int Faixa = 0;                      ///< 0 = the empty entry, n = Faixas[n - 1]
    bool UsarFrete = false;             ///< "Usar Frete:"
    std::string TipoFrete = "FOB";
    std::string Vencimentos; ///< the current condition text (empty when à vista)
    std::int64_t NumeroPedido = 0;
    std::string TipoChamada; ///< the opening screen
    bool Retira = false;     ///< the customer collects: a term band may start lower
};

/// @brief "P R A Z O S   P A R A   P A G A M E N T O": the payment terms the order's total allows,
/// the cash-discount choice and the freight, mirrored on the opening screen. The answer (the
/// chosen term's condition, or "PEDIDO A VISTA") goes to the session's `RespostaPagamento`.
class TfrmCondicaoPagamento : public QDialog {
    Q_OBJECT
public:
    TfrmCondicaoPagamento(Conexao& conexao, TSessaoSistema& sessao, EstadoCondicaoPagamento estado,
                          QWidget* pai = nullptr);
    ~TfrmCondicaoPagamento() override;

    /// The opening screen's own controls, changed as this window's are (outside loading).
    std::function<void(bool)> AoMudarAVista;
    std::function<void(int)> AoMudarFaixa;
    std::function<void(bool)> AoMudarUsarFrete;

    const std::string& Resposta() const { return m_resposta; }
    std::int64_t CodigoPrazo() const { return m_codigoPrazo; }
    double Acrescimo() const { return m_acrescimo; }
    std::string TipoFrete() const;
    QTableView* Grade() const { return m_dbgPrazos; }
    QPushButton* BotaoConfirmar() const { return m_btConfirmar; }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Recalcula();
    void MostraAVista();
    void Confirma();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    EstadoCondicaoPagamento m_estado;
    bool m_carregando = true;
    RegraFreteAplicada m_regra;
    std::string m_resposta;
    std::int64_t m_codigoPrazo = 0;
    double m_acrescimo = 0;

    QCheckBox* m_chbAVista;
    QLabel* m_lbPrazo;
    QComboBox* m_cbPrazoAVista;
    QLabel* m_lbDescontoAvista;
    QCheckBox* m_chbUsarFrete;
    QLabel* m_lbFrete;
    QLabel* m_lbTipoFrete;
    QComboBox* m_cbTipoFrete;
    QTableView* m_dbgPrazos;
    ModeloPrazosPagamento* m_modelo;
    QLabel* m_lbValorTotal;
    QPushButton* m_btConfirmar;
};

} // namespace sisrep
