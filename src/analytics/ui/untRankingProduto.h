#pragma once

#include "analytics/ConsultasServidor.h"
#include "analytics/ui/TelaAnalise.h"

#include <vector>

class QProgressBar;
class QToolButton;

namespace sisrep {

/// @brief "Ranking Produtos": the products (groups, brands) sold most in pieces, asked of the server
/// on a worker for one customer and one seller or for all of them.
class TfrmRankingProduto : public TelaAnalise {
    Q_OBJECT
public:
    TfrmRankingProduto(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// "&Pesquisar Produtos".
    void Pesquisa();
    bool Consultando() const { return m_ocupada; }
    const std::vector<LinhaRankingProduto>& Produtos() const { return m_produtos; }
    /// Disables the main window's side bar while the worker runs (set by whoever hosts the screen).
    void DefineBloqueioBarra(std::function<void(bool)> bloqueio) { m_bloqueioBarra = std::move(bloqueio); }

    bool ConectouServidor = false;
    bool RecebeuCadastro = false;
    std::string MensagemErro;

    QLineEdit* edCodCliente = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QToolButton* btBuscaCliente = nullptr;
    QComboBox* cbVendedor = nullptr;
    QComboBox* cbTipo = nullptr;
    QTableView* dbgProdutos = nullptr;
    QLabel* lbTotal = nullptr;
    QProgressBar* pbAnimacao = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btListagem = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void FechaDados() override;

private:
    void MontaTela();
    void FechaLista();
    bool SaidaCliente();
    void AbreBuscaCliente();
    void MudaTipo();
    void Trabalhando(bool sim);
    void Fim(ResultadoRankingProdutos resultado);
    void MostraProdutos();
    void Listagem();

    bool m_preparada = false;
    std::vector<LinhaRankingProduto> m_produtos;
    QStandardItemModel* m_modelo = nullptr;
    std::function<void(bool)> m_bloqueioBarra;
};

} // namespace sisrep
