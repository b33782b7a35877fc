#pragma once

#include "common/Progresso.h"

#include <QWidget>

#include <memory>

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;

namespace sisrep {

struct BotoesPedido;
struct TotaisPedido;

/// @brief The foot of the order entry screen: the order's totals, the repricing's gauge and the
/// order's action buttons, each reported through a signal.
class PainelTotaisPedido : public QWidget {
    Q_OBJECT
public:
    explicit PainelTotaisPedido(QWidget* pai = nullptr);
    ~PainelTotaisPedido() override;

    void MostraTotais(const TotaisPedido& totais);
    /// No order yet: the empty total lines.
    void LimpaTotais();
    /// Enables the buttons as the order's state allows.
    void DefineBotoes(const BotoesPedido& botoes);

    /// Shows the gauge; `Progresso()` moves it while it is shown.
    void IniciaProgresso();
    void TerminaProgresso();
    /// The gauge as a progress report. It repaints itself and processes no events, so nothing
    /// queued can run in the middle of the write it follows.
    sisrep::Progresso& Gauge();

    QLabel* lbTotal = nullptr;
    QLabel* lbTotalImposto = nullptr;
    QLabel* lbItens = nullptr;
    QLabel* lbPeso = nullptr;
    QFrame* pnProgresso = nullptr;
    QProgressBar* ggProgresso = nullptr;

    QPushButton* btCancelarAlteracao = nullptr;
    QPushButton* btSalvar = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btCancelar = nullptr;
    QPushButton* btTransmitir = nullptr;
    QPushButton* btVisualizar = nullptr;
    QPushButton* btEmail = nullptr;
    QPushButton* btTotalFornecedor = nullptr;
    QPushButton* btEstruturaKit = nullptr;
    QPushButton* btImportar = nullptr;
    QPushButton* btFechar = nullptr;

signals:
    void CancelarAlteracaoPedido();
    void SalvarPedido();
    void CancelarPedido();
    void ExcluirPedido();
    void TransmitirPedido();
    void VisualizarPedido();
    void EnviarEmailPedido();
    void TotalFornecedorPedido();
    void EstruturaKitPedida();
    void ImportarPedido();
    void FecharPedido();

private:
    std::unique_ptr<sisrep::Progresso> m_progresso;
};

} // namespace sisrep
