/*
 * An embedded screen that searches orders by number, status, typing-date range and customer, lists
 * them, and acts on the current one: transmit, cancel, delete, view, e-mail, or reopen in a modal
 * window. Searches run through m_pesquisa on a worker with its own connection; rows arrive in
 * blocks through RecebePedidos, and each run ends in ConcluiPesquisa or FalhaPesquisa.
 * m_listaAberta tells whether the list still answers the search fields, and any edit of a field
 * calls FechaLista, which cancels a running search and empties the list. After each action,
 * Atualiza re-runs the search with the same fields and keeps the cursor on the same order.
 */
#include "orders/ui/untConsultaPedidos.h"

#include "common/Erro.h"
#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/LarguraColunas.h"
#include "common/ui/untBuscaData.h"
#include "customers/BuscaCadastro.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"
#include "orders/ClientePedido.h"
#include "orders/GravaPedido.h"
#include "orders/TransmissoesPendentes.h"
#include "orders/VerificaPedido.h"
#include "orders/ui/EnvioEmailPedidoTela.h"
#include "orders/ui/ModeloPedidos.h"
#include "orders/ui/RelatorioPedido.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untCadastroPedidosConsulta.h"
#include "orders/ui/untTransmissaoPedido.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

namespace {

// Converts a std::string for the labels and messages below.
QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

// AtualizaBotoes runs once after building, so every row button starts disabled while no list is
// open.
TfrmConsultaPedidos::TfrmConsultaPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmConsultaPedidos"));
    MontaTela();
    AtualizaBotoes();
}

void TfrmConsultaPedidos::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QGridLayout;
    layout->addLayout(busca);
    const auto rotulo = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };

    edNumeroPedido = new QLineEdit(this);
    edNumeroPedido->setObjectName(QStringLiteral("edNumeroPedido"));
    // Allows up to five digits, so the order-number filter reaches at most 99999; the customer
    // code below allows six.
    edNumeroPedido->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,5}"), this));
    cbStatus = new QComboBox(this);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    cbStatus->addItems(
        {QStringLiteral("Aberto"), QStringLiteral("Transmitido"), QStringLiteral("Cancelado")});
    meDataI = new QLineEdit(this);
    meDataI->setObjectName(QStringLiteral("meDataI"));
    meDataF = new QLineEdit(this);
    meDataF->setObjectName(QStringLiteral("meDataF"));
    for (QLineEdit* campoData : {meDataI, meDataF})
        campoData->setInputMask(QStringLiteral("99/99/9999;_"));
    edCodCliente = new QLineEdit(this);
    edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    edCodCliente->setValidator(new QRegularExpressionValidator(QRegularExpression("\\d{0,6}"), this));
    edNomeCliente = new QLineEdit(this);
    edNomeCliente->setObjectName(QStringLiteral("edNomeCliente"));
    // Only SaidaCliente writes the name, so the field can be neither typed into nor tabbed into.
    edNomeCliente->setReadOnly(true);
    edNomeCliente->setFocusPolicy(Qt::NoFocus);

    const auto botaoData = [this](QLineEdit* campo) {
        auto* botao = new QToolButton(this);
        botao->setObjectName(campo == meDataI ? QStringLiteral("btDataI") : QStringLiteral("btDataF"));
        botao->setText(QStringLiteral("..."));
        botao->setFocusPolicy(Qt::NoFocus);
        // SelecionaData changes the text without emitting textEdited, which only typing emits, so
        // the text is compared before and after to decide whether to close the list.
        connect(botao, &QToolButton::clicked, this, [this, campo] {
            const QString antes = campo->text();
            SelecionaData(campo);
            // A date picked changes the field as typing does: the list no longer answers it.
            if (campo->text() != antes)
                FechaLista();
        });
        return botao;
    };
    auto* btCliente = new QToolButton(this);
    btCliente->setObjectName(QStringLiteral("btBuscaCliente"));
    btCliente->setText(QStringLiteral("..."));
    btCliente->setFocusPolicy(Qt::NoFocus);
    connect(btCliente, &QToolButton::clicked, this, &TfrmConsultaPedidos::AbreBuscaCliente);

    busca->addWidget(rotulo("Número do pedido:"), 0, 0);
    busca->addWidget(edNumeroPedido, 0, 1);
    busca->addWidget(rotulo("Status:"), 0, 2);
    busca->addWidget(cbStatus, 0, 3);
    busca->addWidget(rotulo("Data Digitação:"), 1, 0);
    auto* datas = new QHBoxLayout;
    datas->addWidget(meDataI);
    datas->addWidget(botaoData(meDataI));
    datas->addWidget(rotulo("a"));
    datas->addWidget(meDataF);
    datas->addWidget(botaoData(meDataF));
    busca->addLayout(datas, 1, 1, 1, 3);
    busca->addWidget(rotulo("Cliente:"), 2, 0);
    auto* cliente = new QHBoxLayout;
    cliente->addWidget(edCodCliente);
    cliente->addWidget(btCliente);
    cliente->addWidget(edNomeCliente, 1);
    busca->addLayout(cliente, 2, 1, 1, 3);
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar Pedidos"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    busca->addWidget(btPesquisar, 2, 4);
    busca->setColumnStretch(5, 1);

    m_modelo = new ModeloPedidos(this);
    dbgPedidos = new QTableView(this);
    dbgPedidos->setObjectName(QStringLiteral("dbgPedidos"));
    dbgPedidos->setModel(m_modelo);
    dbgPedidos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgPedidos->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgPedidos->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgPedidos->setAlternatingRowColors(true);
    dbgPedidos->setStyleSheet(
        QStringLiteral("QTableView { background: white; alternate-background-color: #eeeeee; }"));
    dbgPedidos->verticalHeader()->setVisible(false);
    ui::AjustaColunas(dbgPedidos, 4);
    // The filter turns Enter in the grid into Reabre.
    dbgPedidos->installEventFilter(this);
    layout->addWidget(dbgPedidos, 1);
    lbTotal = new QLabel(this);
    lbTotal->setObjectName(QStringLiteral("lbTotal"));
    layout->addWidget(lbTotal);

    auto* botoes = new QHBoxLayout;
    layout->addLayout(botoes);
    const auto botao = [this, botoes](const char* nome, const char* texto) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(QString::fromUtf8(nome));
        botoes->addWidget(b);
        return b;
    };
    btTransmitir = botao("btTransmitir", "&Transmitir Pedido");
    btCancelar = botao("btCancelar", "&Cancelar Pedido");
    btExcluir = botao("btExcluir", "&Excluir Pedido");
    btVisualizar = botao("btVisualizar", "Visua&lizar Pedido");
    btEmail = botao("btEmail", "En&viar E-mail");
    botoes->addStretch(1);
    btFechar = botao("btFechar", "&Fechar");

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmConsultaPedidos::Pesquisa);
    connect(btTransmitir, &QPushButton::clicked, this, &TfrmConsultaPedidos::Transmite);
    connect(btCancelar, &QPushButton::clicked, this, &TfrmConsultaPedidos::Cancela);
    connect(btExcluir, &QPushButton::clicked, this, &TfrmConsultaPedidos::Exclui);
    connect(btVisualizar, &QPushButton::clicked, this, &TfrmConsultaPedidos::Visualiza);
    connect(btEmail, &QPushButton::clicked, this, &TfrmConsultaPedidos::EnviaEmail);
    connect(btFechar, &QPushButton::clicked, this, [this] {
        FechaLista();
        Fecha();
    });
    connect(dbgPedidos, &QTableView::doubleClicked, this, [this] { Reabre(); });
    // Each move of the current row updates the buttons to match that row's status.
    connect(dbgPedidos->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { AtualizaBotoes(); });

    // Any change of a search field closes the list: what it shows no longer answers the fields.
    for (QLineEdit* campo : {edNumeroPedido, meDataI, meDataF, edCodCliente})
        connect(campo, &QLineEdit::textEdited, this, [this] { FechaLista(); });
    connect(cbStatus, &QComboBox::currentIndexChanged, this, [this] { FechaLista(); });
    // Leaving the code field looks the customer up so its name is shown.
    connect(edCodCliente, &QLineEdit::editingFinished, this, [this] { SaidaCliente(); });

    auto* esc = new QAction(this);
    esc->setShortcut(QKeySequence(Qt::Key_Escape));
    // The shortcut fires whenever focus is anywhere inside this screen, not only on the grid.
    esc->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(esc, &QAction::triggered, this, [this] {
        FechaLista();
        Fecha();
    });
    addAction(esc);
}

// Focus goes to the grid when a list is open, otherwise to the status box.
void TfrmConsultaPedidos::DefineFoco() {
    if (m_listaAberta)
        dbgPedidos->setFocus();
    else
        cbStatus->setFocus();
}

bool TfrmConsultaPedidos::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == dbgPedidos && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Enter opens the current order; returning true keeps the table from also moving its
        // cursor.
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            Reabre();
            return true;
        }
    }
    return TelaEmbutida::eventFilter(objeto, evento);
}

void TfrmConsultaPedidos::FechaLista() {
    // A search still running no longer answers the fields.
    m_pesquisa.Cancela();
    // The busy cursor that IniciaPesquisa set is removed here too, since the list is closed either
    // way.
    unsetCursor();
    LimpaLista();
}

// Resets both flags, the loaded rows and the model together, so PedidoAtual then finds nothing and
// the row buttons are disabled.
void TfrmConsultaPedidos::LimpaLista() {
    m_listaAberta = false;
    m_listaDaPesquisa = false;
    m_pedidos.clear();
    m_modelo->Limpa();
    lbTotal->clear();
    AtualizaBotoes();
}

// Returns true for an empty code (the name is cleared) or a found customer (the name is shown). A
// read error returns false. An unknown code also returns false, clears the name and puts focus
// back on the code.
bool TfrmConsultaPedidos::SaidaCliente() {
    const QString codigo = edCodCliente->text().trimmed();
    if (codigo.isEmpty()) {
        edNomeCliente->clear();
        return true;
    }
    std::optional<ClientePedido> cliente;
    try {
        cliente = CarregaClientePedido(m_conexao, codigo.toLongLong());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    if (!cliente) {
        edNomeCliente->clear();
        edCodCliente->setFocus();
        ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
        return false;
    }
    edNomeCliente->setText(Texto(cliente->RAZAO));
    return true;
}

// The picked code is written with setText, which emits no textEdited, so the list is closed here
// by hand before the name is looked up; focus returns to the code whether or not a customer was
// picked.
void TfrmConsultaPedidos::AbreBuscaCliente() {
    if (const auto codigo = TfrmBuscaCadastro::Seleciona(m_conexao, BuscaClientes(), edCodCliente, 520)) {
        edCodCliente->setText(*codigo);
        FechaLista();
        SaidaCliente();
    }
    edCodCliente->setFocus();
}

void TfrmConsultaPedidos::Pesquisa() {
    FiltroPedidos filtro;
    filtro.Status = cbStatus->currentText().toStdString();
    // An empty number field converts to 0.
    filtro.IdPedido = edNumeroPedido->text().trimmed().toLongLong();
    filtro.Cliente = edCodCliente->text().trimmed().toStdString();
    // A mask left blank reads "  /  /    ": only digits make a date filled.
    const auto lida = [](QLineEdit* campo) {
        return campo->text().contains(QRegularExpression("\\d")) ? campo->text().toStdString()
                                                                 : std::string();
    };
    filtro.DataInicial = lida(meDataI);
    filtro.DataFinal = lida(meDataF);
    try {
        CondicaoPedidos(filtro); // a date that is no date stops here, before any work
    } catch (const ErroSisrep& erro) {
        const std::string texto = erro.what();
        // Focus moves to the date that CondicaoPedidos named, found by matching its exact message;
        // any other message is only shown.
        if (texto == "Data inicial inválida.")
            meDataI->setFocus();
        else if (texto == "Data final inválida.")
            meDataF->setFocus();
        ui::MensagemErro(this, Texto(texto));
        return;
    }
    // A search started here keeps no row and warns when nothing matches.
    IniciaPesquisa(filtro, std::nullopt, true);
}

void TfrmConsultaPedidos::IniciaPesquisa(const FiltroPedidos& filtro, std::optional<std::int64_t> manter,
                                         bool avisaVazio) {
    // Cleared so that the first block of this run replaces the old list instead of being appended
    // to it.
    m_listaDaPesquisa = false;
    setCursor(Qt::BusyCursor);
    // The worker reads through its own connection; what it hands over reaches this screen only while
    // this search is the latest.
    m_pesquisa.Inicia(
        [this, caminho = m_conexao.Caminho(), filtro, manter,
         avisaVazio](ui::TrabalhoMaisRecente::Execucao& execucao) {
            // The path and the filter are copied into the worker, which opens its own Conexao from
            // that path instead of using m_conexao.
            Conexao conexao(caminho);
            ConsultaPedidosEmBlocos(
                conexao, filtro,
                [this, &execucao, avisaVazio](std::vector<LinhaPedido> pedidos) {
                    // Each block is moved into a delivery for RecebePedidos; a final delivery
                    // concludes the run with the order to keep.
                    execucao.Entrega([this, pedidos = std::move(pedidos), avisaVazio]() mutable {
                        RecebePedidos(std::move(pedidos), avisaVazio);
                    });
                },
                execucao);
            execucao.Entrega([this, manter, avisaVazio] { ConcluiPesquisa(manter, avisaVazio); });
        },
        [this](const std::string& erro) { FalhaPesquisa(erro); });
}

// The first block of a run replaces the list and opens it; later blocks are appended to both
// m_pedidos and the model, which ConcluiPesquisa relies on sharing the same row order.
void TfrmConsultaPedidos::RecebePedidos(std::vector<LinhaPedido> pedidos, bool foco) {
    if (m_listaDaPesquisa) {
        m_pedidos.insert(m_pedidos.end(), pedidos.begin(), pedidos.end());
        m_modelo->AcrescentaLinhas(std::move(pedidos));
        return;
    }
    // The first rows: the list opens on its newest order as soon as there is something to look at.
    m_listaDaPesquisa = true;
    m_listaAberta = true;
    // Copied, not moved, because the vector is moved into the model two lines below.
    m_pedidos = pedidos;
    m_modelo->IniciaCarga();
    m_modelo->AcrescentaLinhas(std::move(pedidos));
    dbgPedidos->setCurrentIndex(m_modelo->index(0, 0));
    lbTotal->setText(QStringLiteral("Pesquisando..."));
    AtualizaBotoes();
    // foco carries avisaVazio, so only a search the user started takes focus; Atualiza passes
    // false, so a refresh leaves focus where it was.
    if (foco)
        dbgPedidos->setFocus();
}

// A run that delivered no block leaves an empty list that still counts as open, so Atualiza can
// re-run it after an action; only a user-started search shows a warning.
void TfrmConsultaPedidos::ConcluiPesquisa(std::optional<std::int64_t> manter, bool avisaVazio) {
    unsetCursor();
    if (!m_listaDaPesquisa) {
        LimpaLista();
        // LimpaLista clears m_listaAberta, so it is set again right after.
        m_listaAberta = true;
        if (avisaVazio) {
            cbStatus->setFocus();
            ui::MensagemInformacao(this, QStringLiteral("Nenhum pedido encontrado."));
        }
        return;
    }
    m_modelo->ConcluiCarga();
    // The totals of every loaded row replace the "Pesquisando..." line.
    lbTotal->setText(Texto(LinhaTotalPedidos(m_pedidos)));
    // The cursor stays on the order it was on, when that order is still listed.
    for (std::size_t i = 0; manter && i < m_pedidos.size(); ++i)
        if (m_pedidos[i].IDPEDIDO == *manter) {
            // The model may show fewer rows than were loaded. If the kept order lies beyond them,
            // for example at position 150 with 100 rows shown, all rows are shown first so that
            // row 150 exists.
            if (static_cast<int>(i) >= m_modelo->rowCount())
                m_modelo->MostraTodas();
            dbgPedidos->setCurrentIndex(m_modelo->index(static_cast<int>(i), 0));
        }
    AtualizaBotoes();
}

// The list is left closed, so Atualiza does nothing until a new search.
void TfrmConsultaPedidos::FalhaPesquisa(const std::string& erro) {
    unsetCursor();
    LimpaLista();
    ui::MensagemErro(this, Texto(erro));
}

// Without an open list there is nothing to refresh. Unlike Pesquisa, dates filter only when both
// are filled, a bad filter closes the list, and the current order's number is passed so the cursor
// returns to it.
void TfrmConsultaPedidos::Atualiza() {
    if (!m_listaAberta)
        return;
    const auto atual = PedidoAtual();
    FiltroPedidos filtro;
    filtro.Status = cbStatus->currentText().toStdString();
    filtro.IdPedido = edNumeroPedido->text().trimmed().toLongLong();
    filtro.Cliente = edCodCliente->text().trimmed().toStdString();
    if (meDataI->text().contains(QRegularExpression("\\d")) &&
        meDataF->text().contains(QRegularExpression("\\d"))) {
        filtro.DataInicial = meDataI->text().toStdString();
        filtro.DataFinal = meDataF->text().toStdString();
    }
    try {
        CondicaoPedidos(filtro);
    } catch (const std::exception& erro) {
        FechaLista();
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    IniciaPesquisa(filtro, atual ? std::optional<std::int64_t>(atual->IDPEDIDO) : std::nullopt, false);
}

// Returns a copy of the model's row, or nothing when the list is closed, no row is current, or the
// current row is past the model's rows.
std::optional<LinhaPedido> TfrmConsultaPedidos::PedidoAtual() const {
    const QModelIndex atual = dbgPedidos->currentIndex();
    if (!m_listaAberta || !atual.isValid() || atual.row() >= m_modelo->rowCount())
        return std::nullopt;
    return m_modelo->Linha(atual.row());
}

void TfrmConsultaPedidos::AtualizaBotoes() {
    const auto atual = PedidoAtual();
    // Only an order whose status is "Aberto" may be transmitted, cancelled or deleted; viewing and
    // e-mailing need only a current row.
    const bool aberto = atual && atual->STATUS_PEDIDO == "Aberto";
    btTransmitir->setEnabled(aberto);
    btCancelar->setEnabled(aberto);
    btExcluir->setEnabled(aberto);
    btVisualizar->setEnabled(atual.has_value());
    btEmail->setEnabled(atual.has_value());
}

// Checks the database rather than the listed status. Returns true only for an order that is still
// open. Otherwise it reports, as an error when the order is gone and as information when its
// status changed, and refreshes the list so the change shows. A failed check reports and returns
// false without refreshing.
bool TfrmConsultaPedidos::PedidoAindaAberto(std::int64_t idPedido) {
    SituacaoPedido situacao;
    try {
        // A distributor's number still waiting to be stored makes the order "Transmitido" first.
        GravaTransmissoesPendentes(m_conexao, m_sessao.PastaSistema);
        situacao = VerificaPedido(m_conexao, idPedido);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return false;
    }
    if (situacao.Aberto)
        return true;
    if (!situacao.Encontrado)
        ui::MensagemErro(this, Texto(situacao.Mensagem));
    else
        ui::MensagemInformacao(this, Texto(situacao.Mensagem));
    Atualiza();
    return false;
}

// Sending starts only when a sender was set; with none set, the actions still run and nothing is
// sent.
void TfrmConsultaPedidos::IniciaEnvioPedidos() {
    if (m_envioPedidos)
        m_envioPedidos();
}

void TfrmConsultaPedidos::Transmite() {
    const auto atual = PedidoAtual();
    if (!atual || !PedidoAindaAberto(atual->IDPEDIDO))
        return;
    // The transmission reprices and totals the order itself, committed before the send.
    AbreTransmissaoPedido(this, m_conexao, m_sessao, atual->IDPEDIDO);
    IniciaEnvioPedidos();
    Atualiza();
}

void TfrmConsultaPedidos::Cancela() {
    const auto atual = PedidoAtual();
    if (!atual || !PedidoAindaAberto(atual->IDPEDIDO))
        return;
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja cancelar o pedido?")))
        return;
    try {
        // The cancellation is stamped with today's date; on failure nothing is sent and the list
        // is left as it was.
        CancelaPedido(m_conexao, atual->IDPEDIDO, DataHoje());
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    IniciaEnvioPedidos();
    Atualiza();
}

void TfrmConsultaPedidos::Exclui() {
    const auto atual = PedidoAtual();
    if (!atual || !PedidoAindaAberto(atual->IDPEDIDO))
        return;
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir o pedido?")))
        return;
    // The PDF written first is the only copy left of a deleted order: without it nothing is deleted.
    const TResultado pdf = GuardaPdfPedidoExcluido(m_conexao, m_sessao, atual->IDPEDIDO);
    if (!pdf.Resultado) {
        ui::MensagemErro(this, Texto(pdf.Mensagem));
        return;
    }
    try {
        // A failed delete, after the PDF has been written, stops before sending and refreshing.
        ExcluiPedido(m_conexao, atual->IDPEDIDO);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    IniciaEnvioPedidos();
    Atualiza();
}

void TfrmConsultaPedidos::Visualiza() {
    const auto atual = PedidoAtual();
    if (!atual)
        return;
    const TResultado r = GeraRelatorioPedido(m_conexao, m_sessao, atual->IDPEDIDO, true, {}, this);
    // A failed report shows its own message after a fixed prefix; the list is not refreshed.
    if (!r.Resultado)
        ui::MensagemErro(this, QStringLiteral("Erro na visualização do pedido: ") + Texto(r.Mensagem));
}

void TfrmConsultaPedidos::EnviaEmail() {
    const auto atual = PedidoAtual();
    if (!atual)
        return;
    AbreEnvioEmailPedido(this, m_conexao, m_sessao, atual->IDPEDIDO, OrigemEmailPedido::Consulta);
    Atualiza(); // shows EMAIL_ENVIADO and DATA_ENVIO
}

// An order already open in an editing screen of this window is refused, so the same order is never
// edited in two places at once.
void TfrmConsultaPedidos::Reabre() {
    const auto atual = PedidoAtual();
    if (!atual)
        return;
    for (TfrmCadastroPedidos* tela : window()->findChildren<TfrmCadastroPedidos*>())
        if (tela->NumeroPedido() == atual->IDPEDIDO) {
            ui::MensagemErro(this, QStringLiteral("Esse pedido já aberto na tela de digitação."));
            return;
        }
    {
        // The consult window is modal and covers this screen's own area, and its actions start
        // sending through the same hook; the block ends the window's life before the list is
        // refreshed.
        TfrmCadastroPedidosConsulta janela(m_conexao, m_sessao, this);
        janela.tela->DefineEnvioPedidosAbertos([this] { IniciaEnvioPedidos(); });
        janela.tela->AbrePedido(atual->IDPEDIDO);
        janela.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
        janela.exec();
    }
    // Refreshed afterwards so that changes made in the window show in the list.
    Atualiza();
}

} // namespace sisrep
