#pragma once

#include "analytics/CalculoRanking.h"
#include "analytics/PeriodoVendas.h"
#include "analytics/RankingVendas.h"
#include "analytics/ui/ModeloRanking.h"
#include "analytics/ui/TelaAnalise.h"
#include "common/ui/TrabalhoUnico.h"

#include <cstdint>
#include <optional>
#include <vector>

class QProgressBar;
class QShowEvent;

namespace sisrep {

/// @brief The customer and seller rankings over the local sales: a period inside the sales the table
/// holds, (customers) a seller, the ranked grid with its total line, the listing, the monthly chart of
/// the current row and (customers) the order status.
///
/// The ranking runs on a worker over its own connection while the window stays responsive; a new
/// search, a changed field or closing the screen cancels the one running and drops its result.
class TelaRankingVendas : public TelaAnalise {
    Q_OBJECT
public:
    using Tipo = TipoRanking;

    TelaRankingVendas(Tipo tipo, Conexao& conexao, TSessaoSistema& sessao, QWidget* pai);
    ~TelaRankingVendas() override;

    void DefineFoco() override;
    /// "&Pesquisar Clientes" / "&Pesquisar Vendedores": checks the period, then starts the ranking.
    void Pesquisa();
    /// True from a search until its rows (or its message) are shown, or until it is dropped.
    bool Pesquisando() const { return m_aguardando; }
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
    QProgressBar* pbAnimacao = nullptr;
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
    void IniciaPendente();
    void Termina(std::uint64_t geracao, ResultadoRanking resultado);
    void MostraResultado(ResultadoRanking resultado);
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
    ModeloRanking* m_modelo = nullptr;

    ui::TrabalhoUnico m_trabalho;
    std::optional<PedidoRanking> m_pendente; ///< asked while a cancelled ranking still winds down
    std::uint64_t m_geracao = 0;             ///< raised by every FechaLista: older results are dropped
    bool m_aguardando = false;
};

} // namespace sisrep
