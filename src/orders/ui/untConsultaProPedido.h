#pragma once

#include "products/ui/untConsultaProdutos.h"

#include <set>
#include <string>

class QLabel;
class QTableView;

namespace sisrep {

class TfrmCadastroPedidos;

/// @brief The order's product lookup (F5 in the order entry): the product catalogue in its order
/// variant, on the order's customer and state, with the panel "ITENS DIGITADOS NO PEDIDO" and the
/// order's totals. Enter or a double click on a product opens the price window with a quantity;
/// Enter there adds the product to the order through the order screen, priced as typed. Delete in
/// the item grid removes an item. The order screen opens it with AbreConsultaProPedido.
class TfrmConsultaProPedido : public TfrmConsultaProdutos {
    Q_OBJECT
public:
    TfrmConsultaProPedido(Conexao& conexao, TSessaoSistema& sessao, TfrmCadastroPedidos& pedido,
                          QWidget* pai = nullptr);

    QTableView* GradeItens() const { return m_dbgItens; }
    /// Totals the order and reloads its items into the panel (on show and after each change).
    void AtualizaPedido();

protected:
    void EscolheProduto(const LinhaProduto& linha) override;
    void ProdutoAtualMudou(const LinhaProduto* linha) override;
    void showEvent(QShowEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    class ModeloItens;
    QWidget* MontaItens();
    void ExcluiItem();
    void PosicionaItem(const std::string& codigo);
    void ProximoLiberado();
    static bool LinhaNaGrade(QTableView* grade, int linha);

    Conexao& m_conexaoPedido;
    TfrmCadastroPedidos& m_pedido;
    std::set<std::string> m_noPedido; ///< the codes of the order's items
    ModeloItens* m_modeloItens = nullptr;
    QTableView* m_dbgItens = nullptr;
    QLabel* m_lbTotalProdutos = nullptr;
    QLabel* m_lbTotalImposto = nullptr;
    QLabel* m_lbItens = nullptr;
    QLabel* m_lbPeso = nullptr;
};

/// Opens the lookup modally over `pedido` (its header already checked); returns when it closes.
void AbreConsultaProPedido(TfrmCadastroPedidos& pedido, Conexao& conexao, TSessaoSistema& sessao);

} // namespace sisrep
