/*
 * Shows where one customer's orders stand at the distributor, which of seven stages each has
 * passed and which items are still owed, and turns the owed items of one order into a new local
 * order. AbreStatusPedidos checks the Internet link and the customer code, fills the label and
 * CodigoCliente, and runs the dialog modally. showEvent then queues Pesquisa, which runs
 * ConsultaStatusPedidos on a worker, and Fim receives the result on the UI thread, keeps it in
 * m_pedidos and m_itens and redraws both grids. Trabalhando(true/false) brackets each query, and
 * m_consultando blocks a second one from starting meanwhile. Row i of the order grid is
 * m_pedidos[i], and the item grid follows its current row through ItensPedidoAtual.
 */
#include "orders/ui/untConsultaStatusPedidos.h"

#include "common/Erro.h"
#include "common/Relogio.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/PosicaoJanela.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "database/Conexao.h"
#include "orders/GeraPedidoSaldo.h"
#include "orders/ui/untCadastroPedidos.h"
#include "orders/ui/untCadastroPedidosConsulta.h"
#include "products/InformacaoEstoque.h"
#include "server/DadosConexao.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <charconv>
#include <exception>
#include <optional>
#include <utility>

namespace sisrep {

namespace {

// The stage columns in screen order; MostraPedidos makes one cell per entry, so this order must
// match the header labels from "Recebido" to "Faturamento".
constexpr EtapaPedido kEtapas[] = {EtapaPedido::Recebido,   EtapaPedido::Processado, EtapaPedido::Credito,
                                   EtapaPedido::Vendas,     EtapaPedido::Separacao,  EtapaPedido::Conferencia,
                                   EtapaPedido::Faturamento};
// The stages follow Pedido, Valor and Data (columns 0 to 2), so with seven stages they fill
// columns 3 to 9 and Status is column 10.
constexpr int kPrimeiraEtapa = 3;

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Only the first ten characters are used, so "yyyy-mm-dd" followed by a time becomes "dd/mm/yyyy"
// and the time is dropped; a shorter or differently shaped string is shown unchanged.
QString DataBr(const std::string& iso) {
    // The server's dates are "yyyy-mm-dd"; anything else is shown as it came.
    if (iso.size() >= 10 && iso[4] == '-' && iso[7] == '-')
        return Q(iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4));
    return Q(iso);
}

// Both grids share this setup: read-only, one whole row selected at a time, white and grey
// alternating rows, no row numbers and the last column stretched.
QTableView* NovaGrade(QWidget* pai, QStandardItemModel* modelo, const QString& nome) {
    auto* grade = new QTableView(pai);
    grade->setObjectName(nome);
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    grade->setStyleSheet(
        QStringLiteral("QTableView { background: white; alternate-background-color: #EEEEEE; }"));
    grade->verticalHeader()->hide();
    grade->horizontalHeader()->setStretchLastSection(true);
    return grade;
}

} // namespace

TfrmConsultaStatusPedidos::TfrmConsultaStatusPedidos(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmConsultaStatusPedidos"));
    setWindowTitle(QStringLiteral("Status dos Pedidos"));
    // Only the widgets are built here; nothing is queried until the screen is shown with
    // CodigoCliente set.
    MontaTela();
}

void TfrmConsultaStatusPedidos::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    lbCliente = new QLabel(this);
    lbCliente->setObjectName(QStringLiteral("lbCliente"));
    // Stays hidden until AbreStatusPedidos gives it the customer's code and name.
    lbCliente->hide();
    layout->addWidget(lbCliente);

    // Eleven columns: three for the order data, seven for the stages and one for Status.
    m_modeloPedidos = new QStandardItemModel(0, 11, this);
    m_modeloPedidos->setHorizontalHeaderLabels(
        {QStringLiteral("Pedido"), QStringLiteral("Valor"), QStringLiteral("Data"),
         QStringLiteral("Recebido"), QStringLiteral("Processado"), QStringLiteral("Crédito"),
         QStringLiteral("Vendas"), QStringLiteral("Separação"), QStringLiteral("Conferência"),
         QStringLiteral("Faturamento"), QStringLiteral("Status")});
    dbgPedidos = NovaGrade(this, m_modeloPedidos, QStringLiteral("dbgPedidos"));
    // With the stretch factors 3 here and 2 for the item grid, the order grid gets three fifths of
    // the free height.
    layout->addWidget(dbgPedidos, 3);

    auto* lbSemEstoque =
        new QLabel(QStringLiteral("PRODUTOS SEM ESTOQUE DISPONÍVEL NA DATA DA COMPRA"), this);
    lbSemEstoque->setAlignment(Qt::AlignCenter);
    layout->addWidget(lbSemEstoque);

    m_modeloItens = new QStandardItemModel(0, 5, this);
    m_modeloItens->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Saldo"),
                                              QStringLiteral("Estoque"), QStringLiteral("Descrição"),
                                              QStringLiteral("Aplicação")});
    dbgItens = NovaGrade(this, m_modeloItens, QStringLiteral("dbgItens"));
    layout->addWidget(dbgItens, 2);

    pbAnimacao = new QProgressBar(this);
    // A 0..0 range makes Qt draw a busy bar with no percentage; it is shown only while the worker
    // runs.
    pbAnimacao->setRange(0, 0);
    pbAnimacao->hide();
    layout->addWidget(pbAnimacao);

    auto* botoes = new QHBoxLayout;
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar Pedidos"), this);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    btGerarPedido = new QPushButton(QStringLiteral("&Gerar Pedido"), this);
    btGerarPedido->setObjectName(QStringLiteral("btGerarPedido"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    botoes->addWidget(btPesquisar);
    botoes->addWidget(btGerarPedido);
    botoes->addStretch();
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    resize(900, 560);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmConsultaStatusPedidos::Pesquisa);
    connect(btGerarPedido, &QPushButton::clicked, this, &TfrmConsultaStatusPedidos::GeraPedido);
    connect(btFechar, &QPushButton::clicked, this, &TfrmConsultaStatusPedidos::reject);
    // "&Gerar Pedido" depends on there being a current item, so each change of item row
    // re-evaluates it.
    connect(dbgItens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { AtualizaBotoes(); });
    // Each change of order row refills the item grid with that order's items.
    connect(dbgPedidos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { MostraItens(); });
    // Through eventFilter, Enter in either grid moves the focus onward, while on the search button
    // it still presses the button.
    for (QWidget* w : {static_cast<QWidget*>(dbgPedidos), static_cast<QWidget*>(dbgItens),
                       static_cast<QWidget*>(btPesquisar)})
        w->installEventFilter(this);
    // The button starts disabled, as there is no item yet.
    AtualizaBotoes();
}

void TfrmConsultaStatusPedidos::AtualizaBotoes() {
    btGerarPedido->setEnabled(!m_consultando && dbgItens->currentIndex().isValid());
}

void TfrmConsultaStatusPedidos::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The opener sets the customer before showing: the query runs as the screen comes up.
    if (CodigoCliente > 0) {
        // A zero-delay timer runs the query after the show has finished, so the window is drawn
        // first; the m_consultando check stops a second query when one is already running.
        QTimer::singleShot(0, this, [this] {
            if (!m_consultando)
                Pesquisa();
        });
    }
}

void TfrmConsultaStatusPedidos::reject() {
    // Esc and the window's close only while "&Fechar" is enabled: never while the worker runs.
    if (!btFechar->isEnabled())
        return;
    // Lists and grids are emptied on close, so the same dialog shown again does not display the
    // previous customer's orders.
    m_pedidos.clear();
    m_itens.clear();
    m_modeloPedidos->removeRows(0, m_modeloPedidos->rowCount());
    m_modeloItens->removeRows(0, m_modeloItens->rowCount());
    QDialog::reject();
}

bool TfrmConsultaStatusPedidos::eventFilter(QObject* objeto, QEvent* evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        // Return or Enter is consumed and moves the focus to the next widget; any other key, and
        // Enter on btPesquisar, goes on to the normal handling.
        if ((tecla == Qt::Key_Return || tecla == Qt::Key_Enter) && objeto != btPesquisar) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmConsultaStatusPedidos::Trabalhando(bool sim) {
    // m_consultando is set first because AtualizaBotoes, called last, reads it; the side-bar
    // callback is optional and is skipped when none was given.
    m_consultando = sim;
    if (m_bloqueiaBarra)
        m_bloqueiaBarra(sim);
    pbAnimacao->setVisible(sim);
    btPesquisar->setEnabled(!sim);
    btFechar->setEnabled(!sim);
    dbgPedidos->setEnabled(!sim);
    dbgItens->setEnabled(!sim);
    AtualizaBotoes();
}

void TfrmConsultaStatusPedidos::Pesquisa() {
    if (m_consultando)
        return;
    // The Internet check comes before anything is disabled, so no worker starts without a link.
    if (!ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetParaStatusPedidos));
        return;
    }
    // p is captured by value in the worker's lambda: the worker gets the database path and a copy
    // of the parameters, not this screen's connection.
    ParametrosStatusPedidos p;
    p.caminhoBanco = m_conexao.Caminho();
    p.sessao = m_sessao;
    p.CodigoCliente = CodigoCliente;
    try {
        p.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Without connection data the worker fails to connect and says so.
    }
    // Disables the screen before the worker starts; Fim ends with Trabalhando(false), which
    // enables it again.
    Trabalhando(true);
    ui::ExecutaEmSegundoPlano<ResultadoStatusPedidos>(
        this, [p] { return ConsultaStatusPedidos(p); },
        [this](ResultadoStatusPedidos r) { Fim(std::move(r)); });
}

void TfrmConsultaStatusPedidos::Fim(ResultadoStatusPedidos r) {
    ConectouServidor = r.ConectouServidor;
    RecebeuPedidos = r.RecebeuPedidos;
    MensagemErro = r.MensagemErro;
    // A query asked again stays on the order the user was on, when it is still listed.
    std::optional<std::pair<double, double>> atual;
    // The current row still indexes the previous result here, so the selected order's PEDIDO and
    // DESDOB are taken before m_pedidos is replaced.
    if (const int linha = dbgPedidos->currentIndex().row();
        linha >= 0 && linha < static_cast<int>(m_pedidos.size()))
        atual = std::make_pair(m_pedidos[static_cast<std::size_t>(linha)].PEDIDO,
                               m_pedidos[static_cast<std::size_t>(linha)].DESDOB);
    m_pedidos = std::move(r.Pedidos);
    m_itens = std::move(r.Itens);
    MostraPedidos();
    // Example: if the user was on the order at row 4 and the new list has it at row 2, row 2
    // becomes current; if it is gone, the first row chosen by MostraPedidos stays.
    for (std::size_t i = 0; atual && i < m_pedidos.size(); ++i)
        if (m_pedidos[i].PEDIDO == atual->first && m_pedidos[i].DESDOB == atual->second)
            dbgPedidos->setCurrentIndex(m_modeloPedidos->index(static_cast<int>(i), 0));
    // Grids are enabled before the messages, but m_consultando stays true and Fechar disabled
    // until Trabalhando(false) after them, so no new query or close can start while a message box
    // is open.
    pbAnimacao->hide();
    dbgPedidos->setEnabled(true);
    dbgItens->setEnabled(true);
    // The interpreted outcome decides the message: an available update is announced and the update
    // screen opened, an error is shown, and a normal result shows nothing.
    const DesfechoStatusPedidos d = InterpretaStatusPedidos(r);
    if (d.AtualizacaoDisponivel) {
        ui::MensagemInformacao(this, Q(d.Mensagem));
        ui::AbreAtualizacaoSistema();
    } else if (d.Erro)
        ui::MensagemErro(this, Q(d.Mensagem));
    Trabalhando(false);
    dbgPedidos->setFocus();
}

void TfrmConsultaStatusPedidos::MostraPedidos() {
    // The model is rebuilt from m_pedidos in the same order, which keeps row i equal to
    // m_pedidos[i] as ItensPedidoAtual and Fim expect.
    m_modeloPedidos->removeRows(0, m_modeloPedidos->rowCount());
    const QIcon feito = style()->standardIcon(QStyle::SP_DialogApplyButton);
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    for (const PedidoServidor& p : m_pedidos) {
        QList<QStandardItem*> linha;
        // Brazilian format with two decimals, e.g. 1234.5 becomes "1.234,50".
        linha << new QStandardItem(Q(p.SEQUENCIA)) << new QStandardItem(local.toString(p.VALOR, 'f', 2))
              << new QStandardItem(DataBr(p.DATA_RECEBIDO));
        linha[1]->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        for (EtapaPedido etapa : kEtapas) {
            auto* celula = new QStandardItem;
            const bool concluida = EtapaConcluida(p, etapa);
            // A stage cell has no text: whether the stage is done is kept as a bool in UserRole
            // and shown by the check icon.
            celula->setData(concluida, Qt::UserRole);
            if (concluida)
                celula->setIcon(feito);
            celula->setTextAlignment(Qt::AlignCenter);
            linha << celula;
        }
        linha << new QStandardItem(Q(p.STATUS));
        m_modeloPedidos->appendRow(linha);
    }
    for (int c = kPrimeiraEtapa; c < kPrimeiraEtapa + 7; ++c)
        dbgPedidos->setColumnWidth(c, 80);
    // The first order becomes current; MostraItens is also called directly so the item grid is
    // refilled even when no row change is signalled.
    if (m_modeloPedidos->rowCount() > 0)
        dbgPedidos->setCurrentIndex(m_modeloPedidos->index(0, 0));
    MostraItens();
}

std::vector<ItemPedidoServidor> TfrmConsultaStatusPedidos::ItensPedidoAtual() const {
    std::vector<ItemPedidoServidor> itens;
    const int linha = dbgPedidos->currentIndex().row();
    // Empty when no order row is current or the row is outside m_pedidos.
    if (linha < 0 || linha >= static_cast<int>(m_pedidos.size()))
        return itens;
    const PedidoServidor& p = m_pedidos[static_cast<std::size_t>(linha)];
    for (const ItemPedidoServidor& i : m_itens)
        if (i.PEDIDO == p.PEDIDO && i.DESDOB == p.DESDOB)
            itens.push_back(i);
    return itens;
}

void TfrmConsultaStatusPedidos::MostraItens() {
    m_modeloItens->removeRows(0, m_modeloItens->rowCount());
    const QLocale local(QLocale::Portuguese, QLocale::Brazil);
    for (const ItemPedidoServidor& i : ItensPedidoAtual()) {
        auto* estoque = new QStandardItem(
            Q(InformacaoEstoque("S", i.ESTOQUE, i.EMBALAGEM, i.UNIDADE, m_sessao.MostraEstoqueReal)));
        // The stock cell: white bold on red when nothing is left, on green otherwise.
        estoque->setBackground(i.ESTOQUE <= 0 ? QColor(Qt::red) : QColor(Qt::darkGreen));
        estoque->setForeground(QColor(Qt::white));
        QFont negrito = estoque->font();
        negrito.setBold(true);
        estoque->setFont(negrito);
        // Balance shown in Brazilian format with no decimals, e.g. 1500 becomes "1.500".
        auto* saldo = new QStandardItem(local.toString(i.SALDO, 'f', 0));
        saldo->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_modeloItens->appendRow({new QStandardItem(Q(i.CODIGO)), saldo, estoque,
                                  new QStandardItem(Q(i.DESRICAO)), new QStandardItem(Q(i.APLICACAO))});
    }
    // The first item becomes current so that "&Gerar Pedido" can be enabled.
    if (m_modeloItens->rowCount() > 0)
        dbgItens->setCurrentIndex(m_modeloItens->index(0, 0));
    AtualizaBotoes();
}

void TfrmConsultaStatusPedidos::GeraPedido() {
    const std::vector<ItemPedidoServidor> itens = ItensPedidoAtual();
    // Nothing happens when the selected order has no items left or the user declines.
    if (itens.empty() || !ui::Confirma(this, QStringLiteral("Confirma a geração do pedido?")))
        return;
    std::int64_t numero = 0;
    // Generation runs on the UI thread, so the whole dialog is disabled meanwhile and enabled
    // again on both the error and the success path.
    setEnabled(false);
    try {
        // The number returned is that of the new order, opened below.
        numero = GeraPedidoSaldo(m_conexao, m_sessao, CodigoCliente, DataHoje());
    } catch (const std::exception& erro) {
        setEnabled(true);
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    setEnabled(true);
    std::vector<ItemInclusaoAutomatica> linhas;
    linhas.reserve(itens.size());
    for (const ItemPedidoServidor& item : itens)
        linhas.push_back({Q(item.CODIGO), item.SALDO, std::nullopt});

    // The status screen stays where it is: hiding a dialog ends its exec(), and the order window,
    // modal over it and of the same size, covers it until it closes.
    const QPoint origem = mapToGlobal(QPoint(0, 0));
    {
        // The block destroys the order window before the query below; the window's parent is the
        // status screen's parent, not the status screen.
        TfrmCadastroPedidosConsulta janela(m_conexao, m_sessao, parentWidget());
        janela.tela->DefineEnvioPedidosAbertos(m_envioPedidos);
        janela.tela->AbrePedido(numero);
        janela.setGeometry(QRect(origem, size()));
        // The items are added once the window is up, so the user sees them arrive.
        QTimer::singleShot(0, &janela,
                           [&janela, &linhas] { janela.tela->IncluiItensAutomaticoConsulta(linhas); });
        janela.exec();
    }
    AtualizaBotoes();
    // Back on top: what the distributor holds may have moved meanwhile, the items owed included.
    if (CodigoCliente > 0)
        Pesquisa();
}

void AbreStatusPedidos(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                       const PedidoStatusPedidos& pedido, std::function<void()> envioPedidos,
                       std::function<void(bool)> bloqueiaBarra) {
    if (!ConectadoInternet()) {
        ui::MensagemErro(pai, QString::fromUtf8(kInternetParaStatusPedidos));
        return;
    }
    TfrmConsultaStatusPedidos tela(conexao, sessao, pai);
    const std::string& codigo = pedido.cliente;
    double valor = 0;
    // The whole code must parse as a positive number: "1520" gives 1520, while "", "15a", "0" or
    // "-3" throw ErroSisrep before the dialog opens.
    const auto [fim, erro] = std::from_chars(codigo.data(), codigo.data() + codigo.size(), valor);
    if (codigo.empty() || erro != std::errc() || fim != codigo.data() + codigo.size() || valor <= 0)
        throw ErroSisrep("Necessário informar o cliente corretamente", "status dos pedidos: " + codigo);
    tela.lbCliente->setText(QStringLiteral("Cliente: ") + Q(codigo) + QStringLiteral("-") + Q(pedido.nome));
    tela.lbCliente->show();
    // Set before exec(), so showEvent finds a customer and queues the first query.
    tela.CodigoCliente = valor;
    tela.DefineEnvioPedidosAbertos(std::move(envioPedidos));
    tela.DefineBloqueioBarra(std::move(bloqueiaBarra));
    ui::CentraSobre(&tela, pai);
    tela.exec();
}

} // namespace sisrep
