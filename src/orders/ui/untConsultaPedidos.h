#pragma once

#include "common/ui/TelaEmbutida.h"
#include "orders/ConsultaPedidos.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace sisrep {

class Conexao;
struct TSessaoSistema;

/// @brief The order query ("Pedidos" → " Consulta"): finds the local orders by state, number,
/// customer and typing dates, and reopens, transmits, cancels, deletes, previews or e-mails the
/// selected one. The conditions and the list come from the order core (ConsultaPedidos).
class TfrmConsultaPedidos : public TelaEmbutida {
    Q_OBJECT
public:
    TfrmConsultaPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// Started after an order was cancelled, deleted, transmitted or edited here: the open-order upload.
    void DefineEnvioPedidosAbertos(std::function<void()> envio) { m_envioPedidos = std::move(envio); }

    /// "&Pesquisar Pedidos".
    void Pesquisa();
    /// The orders listed now (empty when the list is closed).
    const std::vector<LinhaPedido>& Pedidos() const { return m_pedidos; }

    QLineEdit* edNumeroPedido = nullptr;
    QComboBox* cbStatus = nullptr;
    QLineEdit* meDataI = nullptr;
    QLineEdit* meDataF = nullptr;
    QLineEdit* edCodCliente = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QTableView* dbgPedidos = nullptr;
    QLabel* lbTotal = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btTransmitir = nullptr;
    QPushButton* btCancelar = nullptr;
    QPushButton* btExcluir = nullptr;
    QPushButton* btVisualizar = nullptr;
    QPushButton* btEmail = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontaTela();
    void FechaLista();
    void Atualiza();
    void MostraPedidos(std::vector<LinhaPedido> pedidos);
    void AtualizaBotoes();
    bool SaidaCliente();
    void AbreBuscaCliente();
    std::optional<LinhaPedido> PedidoAtual() const;
    /// The stored state read again; false (list refreshed, message shown) unless still "Aberto".
    bool PedidoAindaAberto(std::int64_t idPedido);
    void Transmite();
    void Cancela();
    void Exclui();
    void Visualiza();
    void EnviaEmail();
    void Reabre();
    void IniciaEnvioPedidos();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    std::function<void()> m_envioPedidos;
    std::vector<LinhaPedido> m_pedidos;
    bool m_listaAberta = false;
    QStandardItemModel* m_modelo = nullptr;
};

} // namespace sisrep
