/*
 * Lists historical orders filtered by seller, customer code and entry-date range. The rows are
 * kept in m_pedidos, which feeds the grid, the total label, sorting, the printed listing, the
 * customer chart and the order-status screen. The seller list is read from TB_HISTORICO_PEDIDOS on
 * the first show only. Editing any filter calls FechaLista, which empties the rows, the grid and
 * the total and disables the row buttons, so shown results always match the current filters.
 * Sorting reorders m_pedidos itself and rebuilds the grid from it, so grid row i is always
 * m_pedidos[i], which PedidoAtual relies on.
 */
#include "analytics/ui/untConsultaPedidosMes.h"

#include "analytics/CadastrosAnalise.h"
#include "analytics/GraficosVendas.h"
#include "analytics/PeriodoVendas.h"
#include "analytics/ui/GraficosRelatorio.h"
#include "analytics/ui/RelatoriosAnalise.h"
#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/Textos.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "reports/PreVisualizacaoRelatorio.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <exception>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// "yyyymmdd" of a stored "dd/mm/yyyy", so that a click on a date column sorts by the date.
std::string Ordenavel(const std::string& data) {
    // A string that is not exactly 10 characters long, such as an empty billing date, is returned
    // unchanged and compares as plain text, so empty values sort before every date.
    return data.size() == 10 ? data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2) : data;
}

} // namespace

TfrmConsultaPedidosMes::TfrmConsultaPedidosMes(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaAnalise(conexao, sessao, pai) {
    setObjectName(QStringLiteral("frmConsultaPedidosMes"));
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QGridLayout;
    layout->addLayout(busca);
    cbVendedor = new QComboBox(this);
    cbVendedor->setObjectName(QStringLiteral("cbVendedor"));
    cbVendedor->setMinimumWidth(320);
    busca->addWidget(Rotulo("Vendedor:"), 0, 0);
    busca->addWidget(cbVendedor, 0, 1);
    edCodCliente = new QLineEdit(this);
    edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    // Only up to 8 digits are accepted, so the code passed to RazaoCliente and to the filter is
    // either numeric or empty.
    edCodCliente->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,8}"), this));
    edCodCliente->setMaximumWidth(100);
    edNomeCliente = new QLineEdit(this);
    edNomeCliente->setObjectName(QStringLiteral("edNomeCliente"));
    edNomeCliente->setReadOnly(true);
    edNomeCliente->setFocusPolicy(Qt::NoFocus);
    auto* btCliente = new QToolButton(this);
    btCliente->setObjectName(QStringLiteral("btBuscaCliente"));
    btCliente->setText(QStringLiteral("..."));
    btCliente->setFocusPolicy(Qt::NoFocus);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edCodCliente);
    cliente->addWidget(btCliente);
    cliente->addWidget(edNomeCliente, 1);
    busca->addWidget(Rotulo("Cliente:"), 1, 0);
    busca->addLayout(cliente, 1, 1);
    auto* datas = new QHBoxLayout;
    meDataI = CampoData("meDataI", datas);
    datas->addWidget(new QLabel(QStringLiteral("a"), this));
    meDataF = CampoData("meDataF", datas);
    datas->addStretch(1);
    busca->addWidget(Rotulo("Data Digitação:"), 2, 0);
    busca->addLayout(datas, 2, 1);
    btPesquisar = Botao("btPesquisar", "&Pesquisar Pedidos");
    busca->addWidget(btPesquisar, 2, 2);
    busca->setColumnStretch(3, 1);

    m_modelo = new QStandardItemModel(this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Número Pedido"), QStringLiteral("Cód. Cliente"),
                                         QStringLiteral("Nome Cliente"), QStringLiteral("Data"),
                                         QStringLiteral("Data Faturado"), QStringLiteral("Valor"),
                                         QStringLiteral("Status")});
    dbgPedidos = Grade("dbgPedidos", m_modelo, 2);
    layout->addWidget(dbgPedidos, 1);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);
    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    btStatus = Botao("btStatus", "&Status Pedidos");
    btListagem = Botao("btListagem", "&Listagem");
    btGrafico = Botao("btGrafico", "&Gráfico");
    btFechar = Botao("btFechar", "&Fechar");
    for (QPushButton* b : {btStatus, btListagem, btGrafico})
        botoes->addWidget(b);
    botoes->addStretch(1);
    botoes->addWidget(btFechar);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmConsultaPedidosMes::Pesquisa);
    connect(btStatus, &QPushButton::clicked, this, &TfrmConsultaPedidosMes::Status);
    connect(btListagem, &QPushButton::clicked, this, &TfrmConsultaPedidosMes::Listagem);
    connect(btGrafico, &QPushButton::clicked, this, &TfrmConsultaPedidosMes::Grafico);
    connect(btFechar, &QPushButton::clicked, this, &TfrmConsultaPedidosMes::FechaPorUsuario);
    connect(btCliente, &QToolButton::clicked, this, &TfrmConsultaPedidosMes::AbreBuscaCliente);
    connect(dbgPedidos->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TfrmConsultaPedidosMes::Ordena);
    // Any seller change discards the current result, so the grid never shows rows from an older
    // filter.
    connect(cbVendedor, &QComboBox::currentIndexChanged, this, [this] { FechaLista(); });
    // textEdited fires only on user typing, so the name stays blank until editingFinished resolves
    // the code again.
    connect(edCodCliente, &QLineEdit::textEdited, this, [this] {
        edNomeCliente->clear();
        FechaLista();
    });
    connect(edCodCliente, &QLineEdit::editingFinished, this, [this] { SaidaCliente(); });
    for (QLineEdit* campo : {meDataI, meDataF})
        connect(campo, &QLineEdit::textEdited, this, [this] { FechaLista(); });
    PreparaCampos();
    // No rows exist yet, so this starts with Status, Listagem and Gráfico disabled.
    AtualizaBotoes();
}

void TfrmConsultaPedidosMes::showEvent(QShowEvent* evento) {
    TelaAnalise::showEvent(evento);
    // m_preparada is set before the load, so a load that throws is not retried on later shows, and
    // later shows keep the chosen seller.
    if (m_preparada)
        return;
    m_preparada = true;
    try {
        PreencheVendedores(cbVendedor, VendedoresDistintos(m_conexao, "TB_HISTORICO_PEDIDOS"), true);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
}

void TfrmConsultaPedidosMes::DefineFoco() {
    if (!m_pedidos.empty())
        dbgPedidos->setFocus();
    else
        cbVendedor->setFocus();
}

void TfrmConsultaPedidosMes::FechaDados() {
    FechaLista();
}

void TfrmConsultaPedidosMes::FechaLista() {
    m_pedidos.clear();
    // The model is emptied together with m_pedidos to keep grid row i equal to m_pedidos[i].
    m_modelo->removeRows(0, m_modelo->rowCount());
    lbTotal->clear();
    AtualizaBotoes();
}

void TfrmConsultaPedidosMes::AtualizaBotoes() {
    const bool linhas = !m_pedidos.empty();
    btStatus->setEnabled(linhas);
    btListagem->setEnabled(linhas);
    btGrafico->setEnabled(linhas);
}

// Returns true for an empty code, meaning no customer filter, or when a customer is found. It
// returns false after an error message when the lookup throws, and false with the name cleared and
// focus back on the code when nothing matches. Both callers here ignore the result.
bool TfrmConsultaPedidosMes::SaidaCliente() {
    const QString codigo = edCodCliente->text().trimmed();
    if (codigo.isEmpty()) {
        edNomeCliente->clear();
        return true;
    }
    std::optional<std::string> razao;
    try {
        razao = RazaoCliente(m_conexao, codigo.toStdString());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    if (!razao) {
        edNomeCliente->clear();
        edCodCliente->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
        return false;
    }
    edNomeCliente->setText(Q(*razao));
    return true;
}

void TfrmConsultaPedidosMes::AbreBuscaCliente() {
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(
            m_conexao, BuscaClientes(), edCodCliente, edCodCliente->width() + edNomeCliente->width() + 30)) {
        edCodCliente->setText(*codigo);
        // setText does not emit textEdited, so the old result is closed here explicitly before the
        // name is looked up.
        FechaLista();
        SaidaCliente();
    }
    edCodCliente->setFocus();
}

void TfrmConsultaPedidosMes::Pesquisa() {
    FiltroHistorico filtro;
    filtro.Vendedor =
        cbVendedor->currentIndex() > 0 ? cbVendedor->currentText().toStdString() : std::string();
    filtro.Cliente = edCodCliente->text().trimmed().toStdString();
    // Dates go to ConsultaHistorico as the raw field text and are checked there.
    filtro.DataInicial = meDataI->text().toStdString();
    filtro.DataFinal = meDataF->text().toStdString();
    // The old result is cleared before the query, so a failed or empty search leaves nothing of it
    // on screen.
    FechaLista();
    try {
        m_pedidos = ConsultaHistorico(m_conexao, filtro);
    } catch (const ErroSisrep& erro) {
        MostraErroData(erro.what(), meDataI, meDataF);
        return;
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    if (m_pedidos.empty()) {
        cbVendedor->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Nenhum pedido encontrado."));
        return;
    }
    MostraPedidos();
    lbTotal->setText(Q(LinhaTotalHistorico(m_pedidos)));
    dbgPedidos->setFocus();
}

void TfrmConsultaPedidosMes::MostraPedidos() {
    // The grid is rebuilt from scratch in m_pedidos order; both Pesquisa and Ordena come through
    // here.
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const LinhaHistorico& p : m_pedidos)
        m_modelo->appendRow({Celula(Q(p.Pedido)), Celula(Q(p.Codigo_Cliente)), Celula(Q(p.Nome_Cliente)),
                             Celula(Q(p.Data)), Celula(Q(p.Faturado)), Celula(Q(FormataBR(p.Valor)), true),
                             Celula(Q(p.Status))});
    // The name column width is set again after each rebuild.
    dbgPedidos->setColumnWidth(2, 300);
    // The first row is selected so that PedidoAtual has a row for Gráfico and Status.
    if (!m_pedidos.empty())
        dbgPedidos->setCurrentIndex(m_modelo->index(0, 0));
    AtualizaBotoes();
}

void TfrmConsultaPedidosMes::Ordena(int coluna) {
    if (m_pedidos.empty())
        return;
    // Keys compare as pairs, number first and then text. Column 0 orders by the numeric value of
    // Pedido, with the text breaking ties, so "9" comes before "10" although "10" comes first as
    // text; strtod gives 0 for non-numeric text. Column 5 compares Valor alone. Columns 1 to 4
    // compare text behind a constant 0, and every other column falls to Status.
    const auto chave = [coluna](const LinhaHistorico& l) -> std::pair<double, std::string> {
        switch (coluna) {
        case 0:
            return {std::strtod(l.Pedido.c_str(), nullptr), l.Pedido};
        case 1:
            return {0, l.Codigo_Cliente};
        case 2:
            return {0, l.Nome_Cliente};
        case 3:
            return {0, Ordenavel(l.Data)};
        case 4:
            return {0, Ordenavel(l.Faturado)};
        case 5:
            return {l.Valor, {}};
        default:
            return {0, l.Status};
        }
    };
    // The sort is always ascending, so a second click on the same column does not reverse it.
    // Because the sort is stable, rows with equal keys keep their previous order, so clicking one
    // column and then another gives a two-key ordering.
    std::stable_sort(m_pedidos.begin(), m_pedidos.end(),
                     [&](const LinhaHistorico& a, const LinhaHistorico& b) { return chave(a) < chave(b); });
    MostraPedidos();
}

const LinhaHistorico* TfrmConsultaPedidosMes::PedidoAtual() const {
    const int linha = dbgPedidos->currentIndex().row();
    // A row of -1 (no current index) or any row beyond m_pedidos gives nullptr, and callers then
    // do nothing.
    return linha >= 0 && linha < static_cast<int>(m_pedidos.size())
               ? &m_pedidos[static_cast<std::size_t>(linha)]
               : nullptr;
}

void TfrmConsultaPedidosMes::Listagem() {
    if (m_pedidos.empty())
        return;
    // The current row is restored after the report only when one was current (row >= 0).
    const int atual = dbgPedidos->currentIndex().row();
    MostraRelatorio(RelHistoricoPedidosMes(m_pedidos, ContextoRelatorioAnaliseDaSessao(m_sessao)), this,
                    Q(m_sessao.PastaPdf));
    if (atual >= 0)
        dbgPedidos->setCurrentIndex(m_modelo->index(atual, 0));
    dbgPedidos->setFocus();
}

void TfrmConsultaPedidosMes::Grafico() {
    // The chart is built from the current row's customer code; with no current row nothing
    // happens.
    if (const LinhaHistorico* atual = PedidoAtual())
        MostraGraficoCliente(this, m_conexao, m_sessao, CondicaoGraficoClienteCodigo(atual->Codigo_Cliente));
}

void TfrmConsultaPedidosMes::Status() {
    const LinhaHistorico* atual = PedidoAtual();
    if (!atual)
        return;
    // The internet check runs only after a row is known to exist.
    if (!ConectadoInternet()) {
        ui::MensagemErro(
            this, QStringLiteral("Necessário conexão com a internet para consultar status dos pedidos."));
        return;
    }
    // The status screen is opened through the RegistroTelas instance, with the customer code
    // passed through Apara and the name as stored in the row.
    RegistroTelas::Instancia().Abre(PedidoStatusPedidos{Apara(atual->Codigo_Cliente), atual->Nome_Cliente});
    dbgPedidos->setFocus();
}

} // namespace sisrep
