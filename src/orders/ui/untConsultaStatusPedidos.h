#pragma once

#include "orders/StatusPedidos.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QProgressBar;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace sisrep {

class Conexao;
struct PedidoStatusPedidos;
struct TSessaoSistema;

/// @brief Where one customer's orders stand at the distributor and which items are still owed:
/// asked of the server on a worker whenever the screen comes up with a customer or comes back from
/// the order it generated, or on "&Pesquisar Pedidos".
class TfrmConsultaStatusPedidos : public QDialog {
    Q_OBJECT
public:
    TfrmConsultaStatusPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    /// "&Pesquisar Pedidos".
    void Pesquisa();
    /// True while the worker runs.
    bool Consultando() const { return m_consultando; }
    /// The orders shown (newest first) and the items of the selected one.
    const std::vector<PedidoServidor>& Pedidos() const { return m_pedidos; }
    std::vector<ItemPedidoServidor> ItensPedidoAtual() const;
    /// "&Gerar Pedido": a new local order for the items still owed of the selected order.
    void GeraPedido();
    /// Started after the generated order's changes: the open-order upload.
    void DefineEnvioPedidosAbertos(std::function<void()> envio) { m_envioPedidos = std::move(envio); }
    /// Disables (true) and enables again (false) the main window's side bar around each query.
    void DefineBloqueioBarra(std::function<void(bool)> bloqueia) { m_bloqueiaBarra = std::move(bloqueia); }

    double CodigoCliente = 0;
    bool ConectouServidor = false;
    bool RecebeuPedidos = false;
    std::string MensagemErro;

    QLabel* lbCliente = nullptr;
    QTableView* dbgPedidos = nullptr;
    QTableView* dbgItens = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btGerarPedido = nullptr;
    QPushButton* btFechar = nullptr;
    QProgressBar* pbAnimacao = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void reject() override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    void MontaTela();
    void Trabalhando(bool sim);
    void Fim(ResultadoStatusPedidos resultado);
    void MostraPedidos();
    void MostraItens();
    void AtualizaBotoes();

    Conexao& m_conexao;
    TSessaoSistema& m_sessao;
    bool m_consultando = false;
    std::function<void()> m_envioPedidos;
    std::function<void(bool)> m_bloqueiaBarra;
    std::vector<PedidoServidor> m_pedidos;
    std::vector<ItemPedidoServidor> m_itens;
    QStandardItemModel* m_modeloPedidos = nullptr;
    QStandardItemModel* m_modeloItens = nullptr;
};

/// Opens the status screen modally for the request's customer, after the Internet check.
/// `envioPedidos` starts the open-order upload after a generated order changed; `bloqueiaBarra`
/// disables the main window's side bar while a query runs.
void AbreStatusPedidos(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                       const PedidoStatusPedidos& pedido, std::function<void()> envioPedidos = {},
                       std::function<void(bool)> bloqueiaBarra = {});

} // namespace sisrep
