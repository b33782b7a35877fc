#pragma once

#include "analytics/GraficosVendas.h"
#include "analytics/PeriodoVendas.h"
#include "analytics/ui/TelaAnalise.h"

namespace sisrep {

class GraficoWidget;

/// @brief "Gráfico por Período": every seller's share of the sales of a period as a pie (the 25
/// largest and one slice for the rest), and its printed chart in landscape.
class TfrmGraficoVendedorGeral : public TelaAnalise {
    Q_OBJECT
public:
    TfrmGraficoVendedorGeral(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// "&Pesquisar Valores".
    void Pesquisa();
    const ParticipacaoVendedores& Participacao() const { return m_participacao; }

    QLabel* lbParametros = nullptr;
    QLineEdit* meDataI = nullptr;
    QLineEdit* meDataF = nullptr;
    GraficoWidget* grGrafico = nullptr;
    QPushButton* btPesquisar = nullptr;
    QPushButton* btListagem = nullptr;
    QPushButton* btFechar = nullptr;

protected:
    void showEvent(QShowEvent* evento) override;
    void FechaDados() override;

private:
    void FechaGrafico();
    void Listagem();

    bool m_preparada = false;
    PeriodoVendas m_periodo;
    ParticipacaoVendedores m_participacao;
};

} // namespace sisrep
