#pragma once

#include "analytics/PeriodoVendas.h"
#include "analytics/RankingVendas.h"
#include "analytics/ui/TelaAnalise.h"

#include <vector>

class QShowEvent;

namespace sisrep {

/// @brief The customer and seller rankings over the local sales: a period inside the sales the table
/// holds, (customers) a seller, the ranked grid with its total line, the listing, the monthly chart of
/// the current row and (customers) the order status.
class TelaRankingVendas : public TelaAnalise {
    Q_OBJECT
public:
    enum class Tipo { Clientes, Vendedores };

    TelaRankingVendas(Tipo tipo, Conexao& conexao, TSessaoSistema& sessao, QWidget* pai);

    void DefineFoco() override;
    /// "&Pesquisar Clientes" / "&Pesquisar Vendedores".
    void Pesquisa();
    /// The rows in the order shown (empty while the list is closed).
    std::vector<LinhaRankingCliente> ClientesMostrados() const;
    std::vector<LinhaRankingVendedor> VendedoresMostrados() const;
    const PeriodoVendas& Periodo() const { return m_periodo; }

    QComboBox* cbVendedor = nullptr; ///< customers only
    QLineEdit* meDataI = nullptr;
    QLineEdit* meDataF = nullptr;
    QLabel* lbParametros = nullptr;
    QTableView* dbgRanking = nullptr;
    QLabel* lbTotal = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btListagem = nullptr;
    QPushButton* btGrafico = nullptr;
    QPushButton* btStatus = nullptr; ///< customers only
    QPushButton* btFechar = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void FechaDados() override;

private:
    void MontaTela();
    void Prepara();
    void FechaLista();
    void MostraLinhas();
    void Ordena(int coluna);
    void AtualizaBotoes();
    int LinhaAtual() const;
    void Listagem();
    void Grafico();
    void Status();

    Tipo m_tipo;
    bool m_preparada = false;
    PeriodoVendas m_periodo;
    std::vector<LinhaRankingCliente> m_clientes;
    std::vector<LinhaRankingVendedor> m_vendedores;
    std::vector<std::size_t> m_ordem; ///< the rows in the order shown
    QStandardItemModel* m_modelo = nullptr;
};

} // namespace sisrep
