#pragma once

#include "analytics/ConsultasServidor.h"
#include "analytics/ui/TelaAnalise.h"

#include <functional>
#include <vector>

class QProgressBar;

namespace sisrep {

/// @brief "Produtos Faturados": the invoices on which one product was billed to one customer,
/// asked of the server on a worker.
class TfrmConsultaProdutoFaturado : public TelaAnalise {
    Q_OBJECT
public:
    TfrmConsultaProdutoFaturado(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// "&Pesquisar Produto".
    void Pesquisa();
    bool Consultando() const { return m_ocupada; }
    const std::vector<LinhaProdutoFaturado>& Saidas() const { return m_saidas; }
    /// Disables the main window's side bar while the worker runs.
    void DefineBloqueioBarra(std::function<void(bool)> bloqueio) { m_bloqueioBarra = std::move(bloqueio); }

    bool ConectouServidor = false;
    bool RecebeuCadastro = false;
    std::string MensagemErro;

    QLineEdit* edCodCliente = nullptr;
    QLineEdit* edNomeCliente = nullptr;
    QLineEdit* edCodProduto = nullptr;
    QLineEdit* edDescricao = nullptr;
    QTableView* dbgSaidas = nullptr;
    QProgressBar* pbAnimacao = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    void FechaDados() override;

private:
    bool SaidaCliente();
    bool SaidaProduto();
    void AbreBusca(bool produto);
    void Trabalhando(bool sim);
    void Fim(ResultadoProdutosFaturados resultado);
    void MostraSaidas();

    std::vector<LinhaProdutoFaturado> m_saidas;
    QStandardItemModel* m_modelo = nullptr;
    std::function<void(bool)> m_bloqueioBarra;
};

} // namespace sisrep
