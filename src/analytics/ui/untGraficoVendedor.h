#pragma once

#include "analytics/GraficosVendas.h"
#include "analytics/ui/TelaAnalise.h"

namespace sisrep {

class GraficoWidget;

/// @brief "Gráfico": one seller's sales per month as bars, and its printed chart.
class TfrmGraficoVendedor : public TelaAnalise {
    Q_OBJECT
public:
    TfrmGraficoVendedor(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai = nullptr);

    void DefineFoco() override;
    /// "&Pesquisar Vendedor".
    void Pesquisa();
    const SerieMensal& Serie() const { return m_serie; }

    QComboBox* cbVendedor = nullptr;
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
    SerieMensal m_serie;
};

} // namespace sisrep
