/*
 * Shows every seller's share of the sales between two dates as a pie chart and prints that chart
 * on request. The first show reads the available sales period once and pre-fills the date fields
 * from it. Pesquisa turns the typed dates into a period clause, loads per-seller totals and groups
 * them into m_participacao, which feeds both the widget and the listing. Any date edit, and
 * FechaDados, empties the chart and disables the listing, so a printout always matches the dates
 * currently typed.
 */
#include "analytics/ui/untGraficoVendedorGeral.h"

#include "analytics/ui/GraficosRelatorio.h"
#include "analytics/ui/RelatoriosAnalise.h"
#include "common/Erro.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "reports/GraficoWidget.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

TfrmGraficoVendedorGeral::TfrmGraficoVendedorGeral(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaAnalise(conexao, sessao, pai) {
    setObjectName(QStringLiteral("frmGraficoVendedorGeral"));
    auto* layout = new QVBoxLayout(this);
    lbParametros = new QLabel(QStringLiteral("Parâmetros para busca"), this);
    lbParametros->setObjectName(QStringLiteral("lbParametros"));
    layout->addWidget(lbParametros);
    auto* busca = new QHBoxLayout;
    layout->addLayout(busca);
    busca->addWidget(Rotulo("Período:"));
    meDataI = CampoData("meDataI", busca);
    busca->addWidget(new QLabel(QStringLiteral("a"), this));
    meDataF = CampoData("meDataF", busca);
    btPesquisar = Botao("btPesquisar", "&Pesquisar Valores");
    busca->addWidget(btPesquisar);
    busca->addStretch(1);
    grGrafico = new GraficoWidget(this);
    grGrafico->setObjectName(QStringLiteral("grGrafico"));
    layout->addWidget(grGrafico, 1);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    btListagem = Botao("btListagem", "&Listagem");
    btFechar = Botao("btFechar", "&Fechar");
    botoes->addWidget(btListagem);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmGraficoVendedorGeral::Pesquisa);
    connect(btListagem, &QPushButton::clicked, this, &TfrmGraficoVendedorGeral::Listagem);
    connect(btFechar, &QPushButton::clicked, this, &TfrmGraficoVendedorGeral::FechaPorUsuario);
    // textEdited fires only on user typing, not on the setText calls in showEvent, so the
    // pre-filled dates do not clear anything.
    for (QLineEdit* campo : {meDataI, meDataF})
        connect(campo, &QLineEdit::textEdited, this, [this] { FechaGrafico(); });
    // PreparaCampos runs before FechaGrafico, so the blank pie is drawn on the finished form and
    // the listing starts disabled.
    PreparaCampos();
    FechaGrafico();
}

void TfrmGraficoVendedorGeral::showEvent(QShowEvent* evento) {
    TelaAnalise::showEvent(evento);
    if (m_preparada)
        return;
    // The flag is set before the read, so a failed read shows its error once and is not retried on
    // later shows.
    m_preparada = true;
    try {
        m_periodo = LePeriodoVendas(m_conexao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // With an empty period the label keeps its default text and the date fields stay blank.
    if (!m_periodo.Vazio()) {
        lbParametros->setText(QString::fromStdString(TextoPeriodoDisponivel(m_periodo)));
        meDataI->setText(QString::fromStdString(m_periodo.InicialBr()));
        meDataF->setText(QString::fromStdString(m_periodo.FinalBr()));
    }
}

void TfrmGraficoVendedorGeral::DefineFoco() {
    meDataI->setFocus();
}

void TfrmGraficoVendedorGeral::FechaDados() {
    FechaGrafico();
}

void TfrmGraficoVendedorGeral::FechaGrafico() {
    // Clearing m_participacao matters as well as blanking the widget, because Listagem checks the
    // slices and prints nothing once they are gone.
    m_participacao = {};
    Grafico vazio;
    vazio.tipo = TipoGrafico::Pizza;
    vazio.titulo = QStringLiteral("Gráfico dos Vendedores");
    vazio.semDados.clear();
    grGrafico->DefineGrafico(vazio);
    btListagem->setEnabled(false);
}

void TfrmGraficoVendedorGeral::Pesquisa() {
    std::vector<FatiaVendedor> totais;
    try {
        const std::string periodo =
            ClausulaPeriodoVendas(meDataI->text().toStdString(), meDataF->text().toStdString(), m_periodo);
        // The old chart is cleared only after the dates are accepted, and before the query, so a
        // query error leaves a blank chart.
        FechaGrafico();
        totais = TotaisVendedores(m_conexao, CondicaoParticipacaoVendedores(periodo));
    } catch (const ErroSisrep& erro) {
        MostraErroData(erro.what(), meDataI, meDataF);
        return;
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // With no totals the chart stays blank and the listing stays disabled.
    if (totais.empty()) {
        meDataI->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Nenhuma venda encontrada."));
        return;
    }
    m_participacao = AgrupaParticipacao(totais);
    grGrafico->DefineGrafico(GraficoParticipacao(m_participacao));
    btListagem->setEnabled(true);
    grGrafico->setFocus();
}

void TfrmGraficoVendedorGeral::Listagem() {
    // This guard covers a click that arrives after the data was cleared.
    if (m_participacao.Fatias.empty())
        return;
    MostraRelatorio(RelGrafico(GraficoParticipacao(m_participacao), QStringLiteral("Gráfico de Vendedor"),
                               ContextoRelatorioAnaliseDaSessao(m_sessao), true),
                    this, QString::fromStdString(m_sessao.PastaPdf));
}

} // namespace sisrep
