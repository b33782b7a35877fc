/*
 * Shows a monthly sales chart for one seller, chosen from the sellers found in TB_VENDAS, and
 * prints it as a listing. m_serie holds the last series. FechaGrafico empties it, shows an empty
 * chart with the default title and disables Listagem. It runs at construction, on every seller
 * change and before each search, so Listagem is enabled only while the chart on screen belongs to
 * the chosen seller.
 */
#include "analytics/ui/untGraficoVendedor.h"

#include "analytics/CadastrosAnalise.h"
#include "analytics/ui/GraficosRelatorio.h"
#include "analytics/ui/RelatoriosAnalise.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "reports/GraficoWidget.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

namespace {

const QString kTituloPadrao = QStringLiteral("Gráfico por Vendedor");

} // namespace

TfrmGraficoVendedor::TfrmGraficoVendedor(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaAnalise(conexao, sessao, pai) {
    setObjectName(QStringLiteral("frmGraficoVendedor"));
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QHBoxLayout;
    layout->addLayout(busca);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cbVendedor->setMinimumWidth(320);
    btPesquisar = Botao("btPesquisar", "&Pesquisar Vendedor");
    busca->addWidget(Rotulo("Vendedor:"));
    busca->addWidget(cbVendedor);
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

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmGraficoVendedor::Pesquisa);
    connect(btListagem, &QPushButton::clicked, this, &TfrmGraficoVendedor::Listagem);
    connect(btFechar, &QPushButton::clicked, this, &TfrmGraficoVendedor::FechaPorUsuario);
    connect(cbVendedor, &QComboBox::currentIndexChanged, this, [this] { FechaGrafico(); });
    PreparaCampos();
    // Called at the end so the screen opens with the titled empty chart and Listagem disabled.
    FechaGrafico();
}

void TfrmGraficoVendedor::showEvent(QShowEvent* evento) {
    TelaAnalise::showEvent(evento);
    if (m_preparada)
        return;
    m_preparada = true;
    try {
        PreencheVendedores(cbVendedor, VendedoresDistintos(m_conexao, "TB_VENDAS"), true);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        // On failure the auto-selection below is skipped.
        return;
    }
    // A single seller is chosen at once: the search only waits for the button.
    if (cbVendedor->count() == 2)
        cbVendedor->setCurrentIndex(1);
}

void TfrmGraficoVendedor::DefineFoco() {
    cbVendedor->setFocus();
}

void TfrmGraficoVendedor::FechaDados() {
    FechaGrafico();
}

void TfrmGraficoVendedor::FechaGrafico() {
    m_serie = {};
    Grafico vazio;
    vazio.titulo = kTituloPadrao;
    vazio.semDados.clear();
    grGrafico->DefineGrafico(vazio);
    btListagem->setEnabled(false);
}

void TfrmGraficoVendedor::Pesquisa() {
    // Index 0 and -1 (an empty combo) both mean no seller is chosen.
    if (cbVendedor->currentIndex() <= 0) {
        ui::MensagemInformacao(this, QStringLiteral("Necessário selecionar um vendedor."));
        cbVendedor->setFocus();
        return;
    }
    // The previous chart is cleared first, so a failed or empty search leaves Listagem disabled.
    FechaGrafico();
    try {
        m_serie =
            SerieMensalVendedor(m_conexao, CondicaoGraficoVendedor(cbVendedor->currentText().toStdString()));
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // With no months, the empty chart stays and only the message is shown.
    if (m_serie.Meses.empty()) {
        ui::MensagemInformacao(this, QString::fromUtf8(kSemVendas6Meses));
        return;
    }
    grGrafico->DefineGrafico(GraficoMensal(m_serie, kTituloPadrao));
    btListagem->setEnabled(true);
    grGrafico->setFocus();
}

void TfrmGraficoVendedor::Listagem() {
    if (m_serie.Meses.empty())
        return;
    // The report chart is rebuilt from m_serie with the same title, so the printout matches the
    // screen.
    MostraRelatorio(RelGrafico(GraficoMensal(m_serie, kTituloPadrao), QStringLiteral("Gráfico de Vendedor"),
                               ContextoRelatorioAnaliseDaSessao(m_sessao)),
                    this, QString::fromStdString(m_sessao.PastaPdf));
}

} // namespace sisrep
