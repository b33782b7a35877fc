/*
 * Runs the customer or seller ranking screen. Prepara loads the sellers and the available sales
 * period on the first show. Pesquisa turns the fields into a condition and queues a PedidoRanking,
 * and IniciaPendente hands it to the single worker m_trabalho. Each request is tagged with
 * m_geracao, and FechaLista raises that number whenever a field changes, a new search starts or
 * the screen closes, so Termina drops any result from an older request. The rows live in
 * ModeloRanking, which also sorts them. Listagem, Grafico and Status act on the rows as shown or
 * on the current row.
 */
#include "analytics/ui/TelaRankingVendas.h"

#include "analytics/CadastrosAnalise.h"
#include "analytics/GraficosVendas.h"
#include "analytics/ui/GraficosRelatorio.h"
#include "analytics/ui/RelatoriosAnalise.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "database/Conexao.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <exception>
#include <memory>
#include <utility>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

constexpr const char* kInternetStatus =
    "Necessário conexão com a internet para consultar status dos pedidos.";

// A cancelled ranking stops within a few thousand rows; the wait only bounds a stuck disk.
constexpr std::chrono::seconds kEsperaFimRanking{5};

} // namespace

// The object name depends on the kind of ranking, one name each for customers and sellers.
TelaRankingVendas::TelaRankingVendas(Tipo tipo, Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaAnalise(conexao, sessao, pai), m_tipo(tipo) {
    setObjectName(tipo == Tipo::Clientes ? QStringLiteral("frmRankingClientes")
                                         : QStringLiteral("frmRankingVendedores"));
    MontaTela();
    AtualizaBotoes();
}

TelaRankingVendas::~TelaRankingVendas() {
    // Closing while a ranking runs: it is cancelled and ends before the screen (and, at the program's
    // end, the database) goes away; its result finds no window and is dropped.
    m_trabalho.Encerra(kEsperaFimRanking);
}

void TelaRankingVendas::MontaTela() {
    const bool clientes = m_tipo == Tipo::Clientes;
    auto* layout = new QVBoxLayout(this);
    lbParametros = new QLabel(QStringLiteral("Parâmetros para busca"), this);
    lbParametros->setObjectName(QStringLiteral("lbParametros"));
    layout->addWidget(lbParametros);
    auto* busca = new QGridLayout;
    layout->addLayout(busca);
    int linha = 0;
    if (clientes) {
        cbVendedor = new QComboBox(this);
        cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
        cbVendedor->setMinimumWidth(320);
        busca->addWidget(Rotulo("Vendedor:"), linha, 0);
        busca->addWidget(cbVendedor, linha++, 1);
        // Picking another seller drops the rows on screen, since they no longer match the search
        // fields.
        connect(cbVendedor, &QComboBox::currentIndexChanged, this, [this] { FechaLista(); });
    }
    auto* datas = new QHBoxLayout;
    meDataI = CampoData("meDataI", datas);
    datas->addWidget(new QLabel(QStringLiteral("a"), this));
    meDataF = CampoData("meDataF", datas);
    datas->addStretch(1);
    busca->addWidget(Rotulo("Período:"), linha, 0);
    busca->addLayout(datas, linha, 1);
    btPesquisar = Botao("btPesquisar", clientes ? "&Pesquisar Clientes" : "&Pesquisar Vendedores");
    busca->addWidget(btPesquisar, linha, 2);
    busca->setColumnStretch(3, 1);
    // textEdited is not raised by setText, so the dates filled in by Prepara keep the list. A date
    // chosen with the picker does close it.
    for (QLineEdit* campo : {meDataI, meDataF})
        connect(campo, &QLineEdit::textEdited, this, [this] { FechaLista(); });

    m_modelo = new ModeloRanking(m_tipo, this);
    dbgRanking = Grade("dbgRanking", m_modelo, 1);
    layout->addWidget(dbgRanking, 1);
    // A header click re-sorts through the model, so Posição and the row order stay together.
    connect(dbgRanking->horizontalHeader(), &QHeaderView::sectionClicked, this, &TelaRankingVendas::Ordena);
    pbAnimacao = new QProgressBar(this);
    pbAnimacao->setObjectName(QStringLiteral("pbAnimacao"));
    // A 0 to 0 range makes the bar an indeterminate busy indicator while a ranking runs.
    pbAnimacao->setRange(0, 0);
    pbAnimacao->hide();
    layout->addWidget(pbAnimacao);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);

    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    btListagem = Botao("btListagem", "&Listagem");
    btGrafico = Botao("btGrafico", "&Gráfico");
    botoes->addWidget(btListagem);
    botoes->addWidget(btGrafico);
    // The status button exists only for customers. For sellers it stays null, and AtualizaBotoes
    // checks for that.
    if (clientes) {
        btStatus = Botao("btStatus", "&Status Pedidos");
        botoes->addWidget(btStatus);
        connect(btStatus, &QPushButton::clicked, this, &TelaRankingVendas::Status);
    }
    botoes->addStretch(1);
    btFechar = Botao("btFechar", "&Fechar");
    botoes->addWidget(btFechar);

    connect(btPesquisar, &QPushButton::clicked, this, &TelaRankingVendas::Pesquisa);
    connect(btListagem, &QPushButton::clicked, this, &TelaRankingVendas::Listagem);
    connect(btGrafico, &QPushButton::clicked, this, &TelaRankingVendas::Grafico);
    connect(btFechar, &QPushButton::clicked, this, &TelaRankingVendas::FechaPorUsuario);
    PreparaCampos();
}

// Prepara runs once, on the first show. Later shows do not reload the sellers or the period.
void TelaRankingVendas::showEvent(QShowEvent* evento) {
    TelaAnalise::showEvent(evento);
    if (!m_preparada) {
        m_preparada = true;
        Prepara();
    }
}

// If either read throws, the error is shown and the method returns before the period and
// FechaLista. The dates then stay blank and m_periodo keeps whatever it held before.
void TelaRankingVendas::Prepara() {
    try {
        if (cbVendedor)
            PreencheVendedores(cbVendedor, VendedoresDistintos(m_conexao, "TB_VENDAS"), true);
        m_periodo = LePeriodoVendas(m_conexao);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // With an empty period the caption and the date fields keep what MontaTela gave them.
    if (!m_periodo.Vazio()) {
        lbParametros->setText(Q(TextoPeriodoDisponivel(m_periodo)));
        meDataI->setText(Q(m_periodo.InicialBr()));
        meDataF->setText(Q(m_periodo.FinalBr()));
    }
    FechaLista();
}

// Focus goes to the grid when it has rows, otherwise to the first search field of this kind.
void TelaRankingVendas::DefineFoco() {
    if (!m_modelo->Vazio())
        dbgRanking->setFocus();
    else if (cbVendedor)
        cbVendedor->setFocus();
    else
        meDataI->setFocus();
}

void TelaRankingVendas::FechaDados() {
    FechaLista();
}

// The zero wait asks the running ranking to stop without blocking the window. It may still be
// winding down, which is why IniciaPendente checks Rodando.
void TelaRankingVendas::FechaLista() {
    // Whatever was asked before no longer matches the fields: its ranking stops, its rows are dropped.
    ++m_geracao;
    m_pendente.reset();
    m_aguardando = false;
    m_trabalho.Encerra(std::chrono::milliseconds(0));
    pbAnimacao->hide();
    m_modelo->Limpa();
    lbTotal->clear();
    AtualizaBotoes();
}

// The period is checked before FechaLista, so a bad date shows its message and the rows already on
// screen stay.
void TelaRankingVendas::Pesquisa() {
    std::string condicao;
    try {
        const std::string periodo =
            ClausulaPeriodoVendas(meDataI->text().toStdString(), meDataF->text().toStdString(), m_periodo);
        if (m_tipo == Tipo::Clientes) {
            // Entry 0 is the blank entry, so it means no seller filter.
            const std::string vendedor =
                cbVendedor->currentIndex() > 0 ? cbVendedor->currentText().toStdString() : "";
            condicao = CondicaoRankingClientes(vendedor, periodo);
        } else {
            condicao = CondicaoRankingVendedores(periodo);
        }
    } catch (const ErroSisrep& erro) {
        MostraErroData(erro.what(), meDataI, meDataF);
        return;
    }
    FechaLista();
    // The request carries the database path rather than the open connection, so the worker can
    // open its own.
    m_pendente = PedidoRanking{m_tipo, m_conexao.Caminho(), condicao};
    m_aguardando = true;
    pbAnimacao->show();
    IniciaPendente();
}

void TelaRankingVendas::IniciaPendente() {
    // One worker at a time: a cancelled one still winding down starts the next from its end.
    if (!m_pendente || m_trabalho.Rodando())
        return;
    const PedidoRanking pedido = std::move(*m_pendente);
    m_pendente.reset();
    // The generation in force at start travels with the job, so Termina can tell whether the
    // fields have changed since.
    const std::uint64_t geracao = m_geracao;
    // Handed over by pointer: 100 000 customers' rows are moved into the grid, never copied.
    using Resultado = std::shared_ptr<ResultadoRanking>;
    m_trabalho.Inicia<Resultado>(
        this,
        [pedido](Progresso& progresso) {
            return std::make_shared<ResultadoRanking>(CalculaRanking(pedido, progresso));
        },
        {}, [this, geracao](const Resultado& resultado) { Termina(geracao, std::move(*resultado)); });
}

// Example: search A starts at generation 1, then a second search raises it to 2, cancels A and
// queues B. A ends with 1, which is not 2, so it is dropped and B starts. IniciaPendente runs
// whether or not the result was kept.
void TelaRankingVendas::Termina(std::uint64_t geracao, ResultadoRanking resultado) {
    if (geracao == m_geracao) {
        m_aguardando = false;
        pbAnimacao->hide();
        MostraResultado(std::move(resultado));
    }
    IniciaPendente();
}

void TelaRankingVendas::MostraResultado(ResultadoRanking resultado) {
    // A cancelled ranking shows nothing, not even a message.
    if (resultado.cancelado)
        return;
    if (!resultado.erro.empty()) {
        ui::MensagemErro(this, Q(resultado.erro));
        return;
    }
    // Only the vector of this screen's kind is counted. An empty result sends focus back to the
    // search fields with a message.
    if ((m_tipo == Tipo::Clientes ? resultado.clientes.size() : resultado.vendedores.size()) == 0) {
        if (cbVendedor)
            cbVendedor->setFocus();
        else
            meDataI->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Nenhum pedido encontrado."));
        return;
    }
    // The total line is computed before the vectors are moved into the model.
    lbTotal->setText(Q(m_tipo == Tipo::Clientes ? LinhaTotalRankingClientes(resultado.clientes)
                                                : LinhaTotalRankingVendedores(resultado.vendedores)));
    m_modelo->Define(std::move(resultado.clientes), std::move(resultado.vendedores));
    MostraLinhas();
    dbgRanking->setFocus();
}

void TelaRankingVendas::MostraLinhas() {
    // Column widths are set again after every fill and sort: column 0 fits its contents and column
    // 1 is 360 wide.
    dbgRanking->resizeColumnToContents(0);
    dbgRanking->setColumnWidth(1, 360);
    // The first row is made current, so the chart and status buttons have a row to work on.
    if (!m_modelo->Vazio())
        dbgRanking->setCurrentIndex(m_modelo->index(0, 0));
    AtualizaBotoes();
}

void TelaRankingVendas::Ordena(int coluna) {
    // The position follows the order shown, as the grid's calculated column always did.
    m_modelo->Ordena(coluna);
    MostraLinhas();
}

void TelaRankingVendas::AtualizaBotoes() {
    const bool linhas = !m_modelo->Vazio();
    btListagem->setEnabled(linhas);
    btGrafico->setEnabled(linhas);
    if (btStatus)
        btStatus->setEnabled(linhas);
}

// Returns -1 when no row is current (row() is -1) or the index is past the model's rows.
int TelaRankingVendas::LinhaAtual() const {
    const int linha = dbgRanking->currentIndex().row();
    return linha >= 0 && linha < m_modelo->rowCount() ? linha : -1;
}

std::vector<LinhaRankingCliente> TelaRankingVendas::ClientesMostrados() const {
    return m_modelo->ClientesMostrados();
}

std::vector<LinhaRankingVendedor> TelaRankingVendas::VendedoresMostrados() const {
    return m_modelo->VendedoresMostrados();
}

// The listing gets the rows in the order shown, so its positions match the grid's. The current row
// is saved first and set again afterwards.
void TelaRankingVendas::Listagem() {
    if (m_modelo->Vazio())
        return;
    const int atual = LinhaAtual();
    const ContextoRelatorioAnalise contexto = ContextoRelatorioAnaliseDaSessao(m_sessao);
    if (m_tipo == Tipo::Clientes) {
        // The seller goes into the title only when a non-blank entry is selected.
        const QString vendedor = cbVendedor->currentIndex() > 0 ? cbVendedor->currentText() : QString();
        MostraRelatorio(RelRankingClientes(ClientesMostrados(),
                                           TituloRanking(QStringLiteral("Ranking de Clientes"), vendedor,
                                                         meDataI->text(), meDataF->text()),
                                           contexto),
                        this, Q(m_sessao.PastaPdf));
    } else {
        MostraRelatorio(RelRankingVendedores(VendedoresMostrados(),
                                             TituloRanking(QStringLiteral("Ranking de Vendedores"), QString(),
                                                           meDataI->text(), meDataF->text()),
                                             contexto),
                        this, Q(m_sessao.PastaPdf));
    }
    if (atual >= 0)
        dbgRanking->setCurrentIndex(m_modelo->index(atual, 0));
    dbgRanking->setFocus();
}

// Uses only the current row; without one nothing happens.
void TelaRankingVendas::Grafico() {
    const int atual = LinhaAtual();
    if (atual < 0)
        return;
    if (m_tipo == Tipo::Clientes)
        MostraGraficoCliente(this, m_conexao, m_sessao,
                             CondicaoGraficoCliente(m_modelo->Cliente(atual).CLIENTE));
    else
        MostraGraficoVendedor(this, m_conexao, m_sessao,
                              CondicaoGraficoVendedor(m_modelo->Vendedor(atual).VENDEDOR));
    dbgRanking->setFocus();
}

void TelaRankingVendas::Status() {
    const int atual = LinhaAtual();
    if (atual < 0 || m_tipo != Tipo::Clientes)
        return;
    // The internet check comes before the status screen opens.
    if (!ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetStatus));
        return;
    }
    // CLIENTE reads "000123-NAME": the caption shows it whole, the code is its first six characters.
    const std::string cliente = m_modelo->Cliente(atual).CLIENTE;
    // "000123-NAME" gives code "000123" and name "NAME". A text of 7 characters or fewer gives an
    // empty name, and one shorter than 6 becomes the whole code.
    const std::string codigo = cliente.substr(0, std::min<std::size_t>(6, cliente.size()));
    const std::string nome = cliente.size() > 7 ? cliente.substr(7) : std::string();
    RegistroTelas::Instancia().Abre(PedidoStatusPedidos{codigo, nome});
    dbgRanking->setFocus();
}

} // namespace sisrep
