/*
 * Lists the seller's visits kept on the server, filtered by customer code, status and period, and
 * opens TfrmNovoAgendamento to add or edit a visit. Pesquisa checks the dates, builds a
 * FiltroAgenda and the server parameters, and runs ConsultaAgenda through ExecutaEmSegundoPlano.
 * Its completion callback, Fim, stores the rows in m_agendamentos and rebuilds the table model
 * from them. m_consultando is set through Trabalhando and blocks a second search, closing with
 * Escape, editing and customer requests while a query runs. Any change to a filter clears the
 * shown rows, so the grid only shows rows for the filters on screen. After the editor closes, a
 * new search follows.
 */
#include "agenda/ui/untConsultaAgendamento.h"

#include "agenda/ui/untNovoAgendamento.h"
#include "common/Erro.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/LarguraColunas.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Because of the input mask, text() keeps the slashes and drops unfilled positions.
// DataInvalidaAgenda in Pesquisa decides whether what is left is a usable date.
QLineEdit* CampoData(QWidget* pai, const QString& nome) {
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    campo->setInputMask(QStringLiteral("99/99/9999"));
    campo->setFixedWidth(100);
    return campo;
}

} // namespace

// Both are held as references, so the connection and the session must outlive the screen.
TfrmConsultaAgendamento::TfrmConsultaAgendamento(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    MontaTela();
}

// Every widget and layout is parented to this screen, so Qt deletes them with it. The public
// widget pointers are valid once the constructor has returned.
void TfrmConsultaAgendamento::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    auto* filtros = new QHBoxLayout;
    filtros->addWidget(new QLabel(QStringLiteral("Cliente:"), this));
    edCodCliente = new QLineEdit(this);
    edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    // Six digits at most, and the validator accepts only digits, from zero to six of them. An
    // empty field therefore stays valid.
    edCodCliente->setMaxLength(6);
    edCodCliente->setFixedWidth(80);
    edCodCliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), this));
    ui::EnterProprio(edCodCliente);
    filtros->addWidget(edCodCliente);
    sbPesqCli = new QToolButton(this);
    sbPesqCli->setObjectName(QStringLiteral("sbPesqCli"));
    sbPesqCli->setText(QStringLiteral("..."));
    // The button takes no focus, so Tab goes from the code straight on to the status.
    sbPesqCli->setFocusPolicy(Qt::NoFocus);
    filtros->addWidget(sbPesqCli);
    lbNomCliente = new QLabel(this);
    lbNomCliente->setObjectName(QStringLiteral("lbNomCliente"));
    lbNomCliente->setMinimumWidth(220);
    // Stretch factor 1 gives the name label all the spare width of the filter row.
    filtros->addWidget(lbNomCliente, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Status:"), this));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    for (const char* status : kStatusAgenda)
        cbStatus->addItem(QString::fromUtf8(status));
    // Starts on the second entry of kStatusAgenda. A request for a customer switches to the first
    // entry in RecebePedido.
    cbStatus->setCurrentIndex(1);
    filtros->addWidget(cbStatus);
    filtros->addWidget(new QLabel(QStringLiteral("Período:"), this));
    meDataInicio = CampoData(this, QStringLiteral("meDataInicio"));
    meDataFim = CampoData(this, QStringLiteral("meDataFim"));
    filtros->addWidget(meDataInicio);
    filtros->addWidget(new QLabel(QStringLiteral("a"), this));
    filtros->addWidget(meDataFim);
    layout->addLayout(filtros);

    // There are seven columns, in the order of the labels. MostraAgendamentos appends exactly
    // seven items per row in the same order, so the two must change together.
    m_modelo = new QStandardItemModel(0, 7, this);
    m_modelo->setHorizontalHeaderLabels(
        {QStringLiteral("Cliente"), QStringLiteral("Razão"), QStringLiteral("Status"), QStringLiteral("Data"),
         QStringLiteral("Mensagem"), QStringLiteral("Resposta"), QStringLiteral("Usuário")});
    dbgAgendamentos = new QTableView(this);
    dbgAgendamentos->setObjectName(QStringLiteral("dbgAgendamentos"));
    dbgAgendamentos->setModel(m_modelo);
    dbgAgendamentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgAgendamentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgAgendamentos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgAgendamentos->setAlternatingRowColors(true);
    dbgAgendamentos->verticalHeader()->hide();
    ui::AjustaColunas(dbgAgendamentos, 1);
    layout->addWidget(dbgAgendamentos, 1);
    lbDetalhe = new QLabel(this);
    lbDetalhe->setObjectName(QStringLiteral("lbDetalhe"));
    lbDetalhe->setWordWrap(true);
    lbDetalhe->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(lbDetalhe);

    pbAnimacao = new QProgressBar(this);
    // A range of 0 to 0 makes Qt draw an indeterminate busy bar.
    pbAnimacao->setRange(0, 0);
    pbAnimacao->hide();
    layout->addWidget(pbAnimacao);
    auto* botoes = new QHBoxLayout;
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar Agendamento"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btAdicionar = new QPushButton(QStringLiteral("&Adicionar"), this);
    btAdicionar->setObjectName(QStringLiteral("btAdicionar"));
    btEditar = new QPushButton(QStringLiteral("&Editar"), this);
    btEditar->setObjectName(QStringLiteral("btEditar"));
    // Editar stays off until MostraDetalhe finds a current row that lies inside m_agendamentos.
    btEditar->setEnabled(false);
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    botoes->addWidget(btPesquisar);
    botoes->addStretch();
    botoes->addWidget(btAdicionar);
    botoes->addWidget(btEditar);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmConsultaAgendamento::Pesquisa);
    connect(btAdicionar, &QPushButton::clicked, this, &TfrmConsultaAgendamento::Adiciona);
    connect(btEditar, &QPushButton::clicked, this, &TfrmConsultaAgendamento::Edita);
    // Closes through the base screen. Trabalhando disables this button during a query, and
    // keyPressEvent ignores Escape then too.
    connect(btFechar, &QPushButton::clicked, this, &TelaEmbutida::Fecha);
    // A double-click edits the clicked row. Edita itself refuses during a query or on a row
    // outside the list.
    connect(dbgAgendamentos, &QTableView::doubleClicked, this, &TfrmConsultaAgendamento::Edita);
    connect(dbgAgendamentos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmConsultaAgendamento::MostraDetalhe);
    connect(edCodCliente, &QLineEdit::returnPressed, this, &TfrmConsultaAgendamento::Pesquisa);
    // Any keystroke drops the shown name and the rows. The name comes back only on
    // editingFinished, through a local lookup.
    connect(edCodCliente, &QLineEdit::textChanged, this, [this] {
        lbNomCliente->clear();
        FiltroMudou();
    });
    // The name is looked up in the local database. An unknown code, or a lookup that throws,
    // leaves the label empty without a message.
    connect(edCodCliente, &QLineEdit::editingFinished, this, [this] {
        try {
            const auto nome = NomeClienteLocal(m_conexao, edCodCliente->text().toStdString());
            lbNomCliente->setText(nome ? Q(*nome) : QString());
        } catch (const std::exception&) {
            lbNomCliente->clear();
        }
    });
    connect(sbPesqCli, &QToolButton::clicked, this, [this] {
        // The code goes through toLongLong, so leading zeros are lost: "000042" becomes "42".
        // setText does not emit editingFinished, so it is emitted here to fetch the name.
        if (const auto codigo = TfrmBuscaCadastro::Seleciona(m_conexao, BuscaClientes(), edCodCliente, 520)) {
            edCodCliente->setText(QString::number(codigo->toLongLong()));
            emit edCodCliente->editingFinished();
        }
    });
    // Status and both dates clear the rows exactly as the code field does.
    connect(cbStatus, &QComboBox::currentIndexChanged, this, &TfrmConsultaAgendamento::FiltroMudou);
    connect(meDataInicio, &QLineEdit::textChanged, this, &TfrmConsultaAgendamento::FiltroMudou);
    connect(meDataFim, &QLineEdit::textChanged, this, &TfrmConsultaAgendamento::FiltroMudou);
}

// Focus goes to the grid when it has rows, and otherwise to the customer code for a new filter.
void TfrmConsultaAgendamento::DefineFoco() {
    if (m_modelo->rowCount() > 0)
        dbgAgendamentos->setFocus();
    else
        edCodCliente->setFocus();
}

// The base checks run first. A request with an empty customer code passes even during a query,
// because RecebePedido then changes nothing.
void TfrmConsultaAgendamento::AdmitePedido(const PedidoTela& pedido) const {
    TelaEmbutida::AdmitePedido(pedido);
    const auto* agenda = std::get_if<PedidoConsultaAgendamento>(&pedido);
    if (m_consultando && agenda && !agenda->cliente.empty())
        throw ErroSisrep("Aguarde o fim da consulta dos agendamentos em andamento.");
}

// Requests of other kinds go to the base screen. A customer request fills the code without leading
// zeros, fetches the name, switches to the first status and searches at once.
void TfrmConsultaAgendamento::RecebePedido(const PedidoTela& pedido) {
    const auto* agenda = std::get_if<PedidoConsultaAgendamento>(&pedido);
    if (!agenda) {
        TelaEmbutida::RecebePedido(pedido);
        return;
    }
    if (agenda->cliente.empty())
        return; // the screen as the side bar opens it
    // A code that is not a number gives 0 from toLongLong, so the field then reads "0".
    edCodCliente->setText(QString::number(QString::fromStdString(agenda->cliente).toLongLong()));
    emit edCodCliente->editingFinished();
    cbStatus->setCurrentIndex(0);
    // Marked as shown before searching, so the showEvent that follows does not queue the default
    // search as well.
    m_mostrada = true;
    Pesquisa();
}

void TfrmConsultaAgendamento::showEvent(QShowEvent* evento) {
    TelaEmbutida::showEvent(evento);
    // The first showing searches once, with the default filters.
    if (!m_mostrada) {
        m_mostrada = true;
        // Deferred to the event loop, so the screen is painted first. The guard skips the search
        // if one already started or rows already arrived, for example from RecebePedido.
        QTimer::singleShot(0, this, [this] {
            if (!m_consultando && m_agendamentos.empty())
                Pesquisa();
        });
    }
}

// Escape is swallowed during a query, because the worker's completion still needs the screen.
// PageDown searches from any field, but in the grid it is left to scroll.
void TfrmConsultaAgendamento::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_Escape) {
        if (!m_consultando)
            Fecha();
        return;
    }
    if (evento->key() == Qt::Key_PageDown && !dbgAgendamentos->hasFocus()) {
        Pesquisa();
        return;
    }
    TelaEmbutida::keyPressEvent(evento);
}

// Emptying the list also clears the detail text and disables Editar, through MostraAgendamentos
// and MostraDetalhe.
void TfrmConsultaAgendamento::FiltroMudou() {
    m_agendamentos.clear();
    MostraAgendamentos();
}

void TfrmConsultaAgendamento::Trabalhando(bool sim) {
    m_consultando = sim;
    // The busy bar is never shown in emulation. The controls are still locked then.
    pbAnimacao->setVisible(sim && !IsEmulando);
    // The filters too: the rows that come back are those of the filters shown.
    for (QWidget* w : std::initializer_list<QWidget*>{btPesquisar, btAdicionar, btFechar, edCodCliente,
                                                      sbPesqCli, cbStatus, meDataInicio, meDataFim})
        w->setEnabled(!sim);
    // Editar is tied to the current row, so it stays off if the query ends with nothing selected.
    btEditar->setEnabled(!sim && dbgAgendamentos->currentIndex().isValid());
    // The side-bar callback is optional. It is only called if DefineBloqueioBarra set one.
    if (m_bloqueiaBarra)
        m_bloqueiaBarra(sim);
}

// The order is: refuse during a query, check the internet connection (skipped in emulation),
// validate the dates, build the parameters, lock the screen, then start the worker.
void TfrmConsultaAgendamento::Pesquisa() {
    if (m_consultando)
        return;
    if (!IsEmulando && !ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetConsultaAgenda));
        return;
    }
    FiltroAgenda filtro;
    // The seller code comes from the session, not from any field on screen.
    filtro.CodigoVendedor = m_sessao.CodigoVendedor;
    filtro.CodigoCliente = edCodCliente->text().toStdString();
    filtro.Status = cbStatus->currentText().toStdString();
    filtro.DataInicio = meDataInicio->text().toStdString();
    filtro.DataFim = meDataFim->text().toStdString();
    // DataInvalidaAgenda names the first bad field, and focus goes to that field after the
    // message.
    switch (DataInvalidaAgenda(filtro)) {
    case CampoDataAgenda::Inicio:
        ui::MensagemErro(this, QStringLiteral("Data inválida."));
        meDataInicio->setFocus();
        return;
    case CampoDataAgenda::Fim:
        ui::MensagemErro(this, QStringLiteral("Data inválida."));
        meDataFim->setFocus();
        return;
    case CampoDataAgenda::Nenhum:
        break;
    }
    // p and filtro are captured by value in the worker lambda, so the worker reads no widget or
    // member of the screen.
    ParametrosServidorAgenda p;
    p.caminhoBanco = m_conexao.Caminho();
    p.sessao = m_sessao;
    try {
        p.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Without connection data the worker fails to connect and says so.
    }
    // The screen is locked before the worker starts, so the filters cannot change while the rows
    // for them are being fetched.
    Trabalhando(true);
    ui::ExecutaEmSegundoPlano<ResultadoConsultaAgenda>(
        this, [p, filtro] { return ConsultaAgenda(p, filtro); },
        [this](ResultadoConsultaAgenda r) { Fim(std::move(r)); });
}

// The public status fields are copied for callers, and the rows are shown before any message box
// so they appear behind it.
void TfrmConsultaAgendamento::Fim(ResultadoConsultaAgenda r) {
    ConectouServidor = r.ConectouServidor;
    RecebeuCadastro = r.RecebeuCadastro;
    MensagemErro = r.MensagemErro;
    m_agendamentos = std::move(r.Agendamentos);
    MostraAgendamentos();
    // InterpretaConsultaAgenda chooses between an update notice, which also opens the system
    // update, and an error message. In emulation neither is shown.
    const DesfechoAgenda d = InterpretaConsultaAgenda(r);
    if (!IsEmulando) {
        if (d.AtualizacaoDisponivel) {
            ui::MensagemInformacao(this, Q(d.Mensagem));
            ui::AbreAtualizacaoSistema();
        } else if (d.Erro)
            ui::MensagemErro(this, Q(d.Mensagem));
    }
    // Emulation lasts for one query only. Each query resets the flag when it completes.
    IsEmulando = false;
    Trabalhando(false);
    dbgAgendamentos->setFocus();
}

// Rebuilds the whole model from m_agendamentos, in the same order. Model row n is therefore vector
// element n, and both MostraDetalhe and Edita depend on that.
void TfrmConsultaAgendamento::MostraAgendamentos() {
    m_modelo->removeRows(0, m_modelo->rowCount());
    for (const Agendamento& a : m_agendamentos) {
        auto* status = new QStandardItem(Q(a.AG_STATUS));
        QFont negrito = status->font();
        negrito.setBold(true);
        status->setFont(negrito);
        // Open visits stand out: white on red.
        const bool aberto = a.AG_STATUS == "ABERTO";
        status->setBackground(aberto ? QColor(Qt::red) : QColor(Qt::white));
        status->setForeground(aberto ? QColor(Qt::white) : QColor(Qt::black));
        // The code is zero-padded to six digits: 42 shows as "000042". The last column shows the
        // seller number.
        m_modelo->appendRow({new QStandardItem(QStringLiteral("%1").arg(static_cast<long long>(a.AG_CODCLI),
                                                                        6, 10, QLatin1Char('0'))),
                             new QStandardItem(Q(a.CL_RAZAO)), status, new QStandardItem(Q(a.DataBr())),
                             new QStandardItem(Q(a.AG_MENSAGEM)), new QStandardItem(Q(a.AG_RETORNO)),
                             new QStandardItem(QString::number(static_cast<long long>(a.AG_VENDEDOR)))});
    }
    // Selecting row 0 fires currentRowChanged. The explicit call below also covers an empty list,
    // where no row becomes current.
    if (m_modelo->rowCount() > 0)
        dbgAgendamentos->setCurrentIndex(m_modelo->index(0, 0));
    MostraDetalhe();
}

void TfrmConsultaAgendamento::MostraDetalhe() {
    const int linha = dbgAgendamentos->currentIndex().row();
    // The row is checked against the vector as well as for validity, in case the index points past
    // rows that were just removed.
    const bool temLinha = linha >= 0 && linha < static_cast<int>(m_agendamentos.size());
    btEditar->setEnabled(temLinha && !m_consultando);
    if (!temLinha) {
        lbDetalhe->clear();
        return;
    }
    const Agendamento& a = m_agendamentos[static_cast<std::size_t>(linha)];
    // Here the customer code is shown without padding, so 42 reads "42", unlike in the grid
    // column.
    lbDetalhe->setText(
        QStringLiteral("Cliente: %1 - %2    Data: %3    Status: %4\nMensagem: %5\nResposta: %6")
            .arg(static_cast<long long>(a.AG_CODCLI))
            .arg(Q(a.CL_RAZAO), Q(a.DataBr()), Q(a.AG_STATUS), Q(a.AG_MENSAGEM), Q(a.AG_RETORNO)));
}

// Adds a visit, filling in the customer if a code is typed. The dialog runs modally, and a search
// follows whatever the dialog's result.
void TfrmConsultaAgendamento::Adiciona() {
    TfrmNovoAgendamento editor(m_conexao, m_sessao, this);
    if (!edCodCliente->text().isEmpty())
        editor.DefineCliente(edCodCliente->text());
    editor.exec();
    Pesquisa();
}

// Ignored during a query or without a row in the list. Finished visits get a notice instead of the
// editor.
void TfrmConsultaAgendamento::Edita() {
    const int linha = dbgAgendamentos->currentIndex().row();
    if (m_consultando || linha < 0 || linha >= static_cast<int>(m_agendamentos.size()))
        return;
    // Copied, because Pesquisa after the editor replaces m_agendamentos.
    const Agendamento a = m_agendamentos[static_cast<std::size_t>(linha)];
    if (a.Finalizado()) {
        ui::MensagemInformacao(this, QString::fromUtf8(kAgendamentoFinalizado));
        return;
    }
    TfrmNovoAgendamento editor(m_conexao, m_sessao, this);
    editor.Edita(a);
    editor.exec();
    Pesquisa();
}

} // namespace sisrep
