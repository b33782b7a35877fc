#pragma once

#include "analytics/HistoricoPedidos.h"
#include "analytics/ui/TelaAnalise.h"

#include <vector>

namespace sisrep {

/// @brief "Pedidos do Mês": the order history received from the server, by seller, customer and
/// date, with its total, the listing, the customer chart and the order status of the current row.
class TfrmConsultaPedidosMes : public TelaAnalise {
    Q_OBJECT
public:
    TfrmConsultaPedidosMes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// "&Pesquisar Pedidos".
    void Pesquisa();
    /// The orders in the order shown.
    const std::vector<LinhaHistorico>& Pedidos() const { return m_pedidos; }

    QComboBox* cbVendedor = nullptr;
    QLineEdit* edCodCliente = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QLineEdit* meDataI = nullptr;
    QLineEdit* meDataF = nullptr;
    QTableView* dbgPedidos = nullptr;
    QLabel* lbTotal = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btStatus = nullptr;
    QPushButton* btListagem = nullptr;
    QPushButton* btGrafico = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void FechaDados() override;

private:
    void FechaLista();
    void MostraPedidos();
    void Ordena(int coluna);
    bool SaidaCliente();
    void AbreBuscaCliente();
    void AtualizaBotoes();
    const LinhaHistorico* PedidoAtual() const;
    void Listagem();
    void Grafico();
    void Status();

    bool m_preparada = false;
    std::vector<LinhaHistorico> m_pedidos;
    QStandardItemModel* m_modelo = nullptr;
};

} // namespace sisrep
