/*
 * Drives the messages window: a search bar filters the conversation list, choosing a row draws
 * that conversation's rows as bubbles, and buttons open new messages, follow-ups, deletions and a
 * server refresh. AbreLista rebuilds the list from ListaConversas and selects the first row; that
 * row change reaches LinhaMudou and then CarregaMensagens. Editing any filter field instead
 * empties the list and the bubbles through FiltroMudou until the next search. CarregaMensagens
 * appends only the rows after UltimaMensagem while the same date and subject stay shown. From the
 * latest row it sets TipoMensagem, IdInterno and UsuarioRetorno, which drive the buttons. From
 * Atualiza until Fim, m_atualizando is set, the window refuses to close and its controls stay
 * disabled.
 */
#include "agenda/ui/untComunicacao.h"

#include "agenda/ui/untNewShape.h"
#include "agenda/ui/untNovaInteracao.h"
#include "agenda/ui/untNovaMensagem.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/LarguraColunas.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "common/ui/untBuscaData.h"
#include "database/Conexao.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// The mask allows only digits in fixed slash positions, so an untouched field still reads back as
// the empty mask rather than an empty string.
QLineEdit* CampoData(QWidget* pai, const QString& nome) {
    auto* campo = new QLineEdit(pai);
    campo->setObjectName(nome);
    campo->setInputMask(QStringLiteral("99/99/9999"));
    campo->setFixedWidth(100);
    return campo;
}

// The button opens the date picker for its field. NoFocus leaves the keyboard focus where it was.
// Using the field as the connection's context ties the connection to the field's lifetime.
QToolButton* BotaoData(QWidget* pai, const QString& nome, QLineEdit* campo) {
    auto* botao = new QToolButton(pai);
    botao->setObjectName(nome);
    botao->setText(QStringLiteral("..."));
    botao->setFocusPolicy(Qt::NoFocus);
    QObject::connect(botao, &QToolButton::clicked, campo, [campo] { SelecionaData(campo); });
    return botao;
}

} // namespace

TfrmComunicacao::TfrmComunicacao(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : TelaEmbutida(pai), m_conexao(conexao), m_sessao(sessao) {
    MontaTela();
}

void TfrmComunicacao::MontaTela() {
    auto* layout = new QVBoxLayout(this);
    auto* busca = new QGroupBox(QStringLiteral("Parâmetros de busca"), this);
    busca->setObjectName(QStringLiteral("gbBusca"));
    auto* filtros = new QHBoxLayout(busca);
    filtros->addWidget(new QLabel(QStringLiteral("Assunto:"), busca));
    edAssunto = new QLineEdit(busca);
    edAssunto->setObjectName(QStringLiteral("edAssunto"));
    edAssunto->setMaxLength(50);
    ui::Maiusculas(edAssunto);
    filtros->addWidget(edAssunto, 1);
    filtros->addWidget(new QLabel(QStringLiteral("Status:"), busca));
    cbStatus = new QComboBox(busca);
    cbStatus->setObjectName(QStringLiteral("cbStatus"));
    // The combo holds the status texts in kStatusComunicacao order. Filtro passes the chosen text,
    // not its index.
    for (const char* status : kStatusComunicacao)
        cbStatus->addItem(QString::fromUtf8(status));
    filtros->addWidget(cbStatus);
    filtros->addWidget(new QLabel(QStringLiteral("Data:"), busca));
    meDataI = CampoData(busca, QStringLiteral("meDataI"));
    sbPesqDataI = BotaoData(busca, QStringLiteral("sbPesqDataI"), meDataI);
    meDataF = CampoData(busca, QStringLiteral("meDataF"));
    sbPesqDataF = BotaoData(busca, QStringLiteral("sbPesqDataF"), meDataF);
    filtros->addWidget(meDataI);
    filtros->addWidget(sbPesqDataI);
    filtros->addWidget(new QLabel(QStringLiteral("a"), busca));
    filtros->addWidget(meDataF);
    filtros->addWidget(sbPesqDataF);
    btPesquisar = new QPushButton(QStringLiteral("&Pesquisar Mensagem"), busca);
    btPesquisar->setObjectName(QStringLiteral("btPesquisar"));
    filtros->addWidget(btPesquisar);
    layout->addWidget(busca);

    auto* meio = new QHBoxLayout;
    // Three columns, matching the three cells that AbreLista appends for each conversation.
    m_modelo = new QStandardItemModel(0, 3, this);
    m_modelo->setHorizontalHeaderLabels(
        {QStringLiteral("Assunto"), QStringLiteral("Data"), QStringLiteral("Mensagens")});
    dbgComunicador = new QTableView(this);
    dbgComunicador->setObjectName(QStringLiteral("dbgComunicador"));
    dbgComunicador->setModel(m_modelo);
    dbgComunicador->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dbgComunicador->setSelectionBehavior(QAbstractItemView::SelectRows);
    dbgComunicador->setSelectionMode(QAbstractItemView::SingleSelection);
    dbgComunicador->setAlternatingRowColors(true);
    dbgComunicador->verticalHeader()->hide();
    ui::AjustaColunas(dbgComunicador, 0);
    meio->addWidget(dbgComunicador, 2);
    sbMensagens = new QScrollArea(this);
    sbMensagens->setObjectName(QStringLiteral("sbMensagens"));
    sbMensagens->setWidgetResizable(true);
    // The scroll area takes the panel as its content. setWidgetResizable makes the panel follow
    // the viewport's width so bubbles wrap their text.
    pnMensagens = new QWidget;
    pnMensagens->setObjectName(QStringLiteral("pnMensagens"));
    pnMensagens->setStyleSheet(QStringLiteral("#pnMensagens { background: white; }"));
    m_fluxo = new QVBoxLayout(pnMensagens);
    m_fluxo->setContentsMargins(0, 4, 4, 4);
    // This stretch must stay the layout's last item. Bubbles are inserted before it and
    // LimpaMensagens stops at one item, so the bubbles gather at the top.
    m_fluxo->addStretch(1);
    sbMensagens->setWidget(pnMensagens);
    meio->addWidget(sbMensagens, 3);
    layout->addLayout(meio, 1);

    auto* rodape = new QHBoxLayout;
    // Shows the refresh's progress as a percentage, and only while a refresh runs.
    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->hide();
    rodape->addWidget(Gauge1, 1);
    rodape->addStretch();
    btAtualizar = new QPushButton(QStringLiteral("&Atualizar Comunicações"), this);
    btAtualizar->setObjectName(QStringLiteral("btAtualizar"));
    btExcluir = new QPushButton(QStringLiteral("&Eliminar Mensagem"), this);
    btExcluir->setObjectName(QStringLiteral("btExcluir"));
    btNovaInteracao = new QPushButton(QStringLiteral("&Nova Interação"), this);
    btNovaInteracao->setObjectName(QStringLiteral("btNovaInteracao"));
    btNovaMensagem = new QPushButton(QStringLiteral("Nova &Mensagem"), this);
    btNovaMensagem->setObjectName(QStringLiteral("btNovaMensagem"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    // These three need a chosen conversation, so on an empty list only Nova Mensagem and Fechar
    // work.
    for (QPushButton* b : {btAtualizar, btExcluir, btNovaInteracao})
        b->setEnabled(false);
    for (QPushButton* b : {btAtualizar, btExcluir, btNovaInteracao, btNovaMensagem, btFechar})
        rodape->addWidget(b);
    layout->addLayout(rodape);

    connect(btPesquisar, &QPushButton::clicked, this, &TfrmComunicacao::Pesquisa);
    connect(btAtualizar, &QPushButton::clicked, this, &TfrmComunicacao::Atualiza);
    connect(btExcluir, &QPushButton::clicked, this, &TfrmComunicacao::ExcluiMensagem);
    connect(btNovaInteracao, &QPushButton::clicked, this, &TfrmComunicacao::NovaInteracao);
    connect(btNovaMensagem, &QPushButton::clicked, this, &TfrmComunicacao::NovaMensagem);
    connect(btFechar, &QPushButton::clicked, this, &TelaEmbutida::Fecha);
    // Changing the current row is what loads the bubbles. AbreLista and FiltroMudou block this
    // signal while they remove and add rows.
    connect(dbgComunicador->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfrmComunicacao::LinhaMudou);
    // Any filter edit discards the list and the bubbles, so no list stays on screen under a filter
    // it was not built from.
    connect(edAssunto, &QLineEdit::textChanged, this, &TfrmComunicacao::FiltroMudou);
    connect(cbStatus, &QComboBox::currentIndexChanged, this, &TfrmComunicacao::FiltroMudou);
    connect(meDataI, &QLineEdit::textChanged, this, &TfrmComunicacao::FiltroMudou);
    connect(meDataF, &QLineEdit::textChanged, this, &TfrmComunicacao::FiltroMudou);
}

void TfrmComunicacao::showEvent(QShowEvent* evento) {
    // Skipped during a refresh because Fim reopens the list itself when the worker ends.
    TelaEmbutida::showEvent(evento);
    // Each showing lists the conversations afresh; a bad pair of dates waits for the next search.
    if (!m_atualizando && DataInvalidaComunicacao(Filtro()) == CampoDataComunicacao::Nenhum)
        AbreLista(false);
}

// Focus goes to the list when it has rows, and to the status combo otherwise.
void TfrmComunicacao::DefineFoco() {
    if (m_modelo->rowCount() > 0)
        dbgComunicador->setFocus();
    else
        cbStatus->setFocus();
}

QString TfrmComunicacao::MotivoRecusa() const {
    return QStringLiteral("Aguarde o fim da atualização das comunicações.");
}

// Closing is refused only while a refresh runs. MotivoRecusa holds the matching explanation.
bool TfrmComunicacao::FechaTela() {
    return !m_atualizando;
}

void TfrmComunicacao::keyPressEvent(QKeyEvent* evento) {
    // Escape takes the same path as the Fechar button. Other keys go to the base class.
    if (evento->key() == Qt::Key_Escape) {
        Fecha();
        return;
    }
    TelaEmbutida::keyPressEvent(evento);
}

// Table rows and m_conversas are filled in the same order, so the row number indexes the vector.
// The result is null with no current row or an emptied list.
const Conversa* TfrmComunicacao::ConversaAtual() const {
    const int linha = dbgComunicador->currentIndex().row();
    if (linha < 0 || linha >= static_cast<int>(m_conversas.size()))
        return nullptr;
    return &m_conversas[static_cast<std::size_t>(linha)];
}

void TfrmComunicacao::Pesquisa() {
    AbreLista(true);
}

// The values follow FiltroComunicacao's member order: subject, status, start, end.
FiltroComunicacao TfrmComunicacao::Filtro() const {
    return {edAssunto->text().toStdString(), cbStatus->currentText().toStdString(),
            meDataI->text().toStdString(), meDataF->text().toStdString()};
}

bool TfrmComunicacao::DatasValidas() {
    // Shows the message for the reported field and moves the focus there, so the user lands on the
    // date to correct.
    switch (DataInvalidaComunicacao(Filtro())) {
    case CampoDataComunicacao::Inicio:
        ui::MensagemErro(this, QString::fromUtf8(kDataInicialInvalida));
        meDataI->setFocus();
        return false;
    case CampoDataComunicacao::Fim:
        ui::MensagemErro(this, QString::fromUtf8(kDataFinalInvalida));
        meDataF->setFocus();
        return false;
    case CampoDataComunicacao::Nenhum:
        break;
    }
    return true;
}

// Every opening of the list (a search, a refresh's end, a new message, a delete) checks the dates
// first: a bad pair says which one and leaves the list closed.
void TfrmComunicacao::AbreLista(bool avisaVazia) {
    // A bad date also clears the list and the bubbles, so the previous results do not stay under
    // the new filter.
    if (!DatasValidas()) {
        FiltroMudou();
        return;
    }
    const FiltroComunicacao filtro = Filtro();
    // Cleared so the buttons cannot keep the previous conversation's latest type until
    // CarregaMensagens sets it again.
    TipoMensagem.clear();
    try {
        // On a failure the list is emptied and the error shown, and the empty-list path below
        // still runs.
        m_conversas = ListaConversas(m_conexao, filtro);
    } catch (const std::exception& erro) {
        m_conversas.clear();
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    {
        // With the signal blocked, LinhaMudou does not fire for the passing rows as the list is
        // rebuilt. The state is settled afterwards by the empty branch or by setCurrentIndex.
        const QSignalBlocker bloqueio(dbgComunicador->selectionModel());
        m_modelo->removeRows(0, m_modelo->rowCount());
        for (const Conversa& c : m_conversas) {
            auto* celulaData = new QStandardItem(Q(c.DATA));
            celulaData->setTextAlignment(Qt::AlignCenter);
            auto* quantas = new QStandardItem(QString::number(c.Interacoes));
            quantas->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_modelo->appendRow({new QStandardItem(Q(c.ASSUNTO)), celulaData, quantas});
        }
    }
    // With no current row, LinhaMudou only disables Atualizar. The "nothing found" note appears
    // only for an explicit search, because Pesquisa passes true.
    if (m_conversas.empty()) {
        LinhaMudou();
        if (avisaVazia)
            ui::MensagemInformacao(this, QStringLiteral("Nenhuma mensagem encontrada."));
        return;
    }
    // The list was emptied above: choosing its first row is a change of row, which shows it.
    dbgComunicador->setCurrentIndex(m_modelo->index(0, 0));
    dbgComunicador->setFocus();
}

void TfrmComunicacao::FiltroMudou() {
    {
        const QSignalBlocker bloqueio(dbgComunicador->selectionModel());
        m_modelo->removeRows(0, m_modelo->rowCount());
    }
    m_conversas.clear();
    UltimaMensagem = 0;
    TipoMensagem.clear();
    IdInterno = 0;
    UsuarioRetorno.clear();
    btNovaInteracao->setEnabled(false);
    btExcluir->setEnabled(false);
    btAtualizar->setEnabled(false);
    LimpaMensagens();
}

void TfrmComunicacao::LinhaMudou() {
    // Atualizar needs a chosen conversation and no refresh in progress.
    if (ConversaAtual()) {
        CarregaMensagens();
        btAtualizar->setEnabled(!m_atualizando);
    } else {
        btAtualizar->setEnabled(false);
    }
}

void TfrmComunicacao::LimpaMensagens() {
    // Removes and deletes every bubble panel but keeps the final stretch. Numbering restarts so
    // the next bubble is named "001" again.
    while (m_fluxo->count() > 1) {
        QLayoutItem* item = m_fluxo->takeAt(0);
        delete item->widget();
        delete item;
    }
    NumeroLabel = 1;
}

void TfrmComunicacao::CarregaMensagens() {
    const Conversa* conversa = ConversaAtual();
    if (!conversa)
        return;
    // A different date or subject starts over with no bubbles. The same conversation keeps its
    // bubbles and only rows newer than UltimaMensagem are added.
    if (conversa->DATA != m_dataMensagens || conversa->ASSUNTO != m_assuntoMensagens) {
        UltimaMensagem = 0;
        m_dataMensagens = conversa->DATA;
        m_assuntoMensagens = conversa->ASSUNTO;
        LimpaMensagens();
    }
    std::vector<MensagemComunicacao> todas;
    try {
        // On a read error the bubbles and the buttons stay as they were.
        todas = MensagensConversa(m_conexao, m_dataMensagens, m_assuntoMensagens);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // With UltimaMensagem 0 every row is new. With an ID no longer among the rows, none are.
    const std::vector<MensagemComunicacao> novas = MensagensNovas(todas, UltimaMensagem);
    // Repainting is paused while many widgets are added, and resumed after the buttons are set.
    sbMensagens->setUpdatesEnabled(false);
    for (const MensagemComunicacao& m : novas) {
        // The three-digit number names the bubble's panel, shape and label; for example,
        // NumeroLabel 7 gives pn007, sh007 and lb007. Baloes finds the labels by this lb pattern.
        const QString n = QStringLiteral("%1").arg(NumeroLabel, 3, 10, QLatin1Char('0'));
        const bool minha = m.DoVendedor();
        auto* painel = new QWidget(pnMensagens);
        painel->setObjectName(QStringLiteral("pn") + n);
        auto* linhaPainel = new QHBoxLayout(painel);
        // The seller's own messages get margins 5 left and 35 right, so they sit to the left. The
        // other side's messages get 35 left and 5 right.
        linhaPainel->setContentsMargins(minha ? 5 : 35, 0, minha ? 35 : 5, 0);
        auto* balao = new TNewShape(painel);
        balao->setObjectName(QStringLiteral("sh") + n);
        balao->DefineForma(TNewShape::Forma::RetanguloArredondado);
        balao->DefineCornerSize(15);
        const QColor cor = minha ? QColor(244, 244, 255) : QColor(238, 238, 238);
        balao->DefineCaneta(QPen(cor));
        balao->DefinePincel(cor);
        auto* dentro = new QVBoxLayout(balao);
        dentro->setContentsMargins(10, 5, 10, 5);
        // CRLF becomes LF and outer blanks are trimmed. PlainText keeps the message from being
        // read as rich text.
        auto* rotulo = new QLabel(Q(TextoBalao(m, m_sessao.NomeVendedor))
                                      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                      .trimmed(),
                                  balao);
        rotulo->setObjectName(QStringLiteral("lb") + n);
        rotulo->setWordWrap(true);
        rotulo->setTextFormat(Qt::PlainText);
        rotulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
        QFont fonte = rotulo->font();
        fonte.setPointSize(10);
        fonte.setBold(true);
        rotulo->setFont(fonte);
        dentro->addWidget(rotulo);
        linhaPainel->addWidget(balao);
        // Inserted just before the stretch, so the new bubble goes below the ones already shown.
        m_fluxo->insertWidget(m_fluxo->count() - 1, painel);
        ++NumeroLabel;
        // Ends at the ID of the last row added. The next pass and ExcluiMensagem both rely on that
        // value.
        UltimaMensagem = m.ID;
    }
    // The buttons follow the conversation's latest row, whether this pass added bubbles or not (a
    // search that finds the conversation already shown keeps its bubbles and its buttons).
    std::string statusUltima;
    // With no rows, TipoMensagem keeps its earlier value (AbreLista clears it) and the status
    // stays empty.
    if (!todas.empty()) {
        const MensagemComunicacao& ultima = todas.back();
        TipoMensagem = ultima.TIPO;
        IdInterno = ultima.IDINTERNO;
        UsuarioRetorno = ultima.USUARIO_RETORNO;
        statusUltima = ultima.STATUS;
    }
    const BotoesConversa botoes = EstadoBotoesConversa(TipoMensagem, statusUltima);
    // Both buttons also stay off while a refresh runs, even when the latest row would allow them.
    btNovaInteracao->setEnabled(botoes.NovaInteracao && !m_atualizando);
    btExcluir->setEnabled(botoes.EliminarMensagem && !m_atualizando);
    sbMensagens->setUpdatesEnabled(true);
    // Deferred to the event loop so the scroll bar's maximum already counts the new bubbles. The
    // QPointer guard skips the scroll if the bar has been destroyed by then.
    QTimer::singleShot(0, sbMensagens, [barra = QPointer<QScrollBar>(sbMensagens->verticalScrollBar())] {
        if (barra)
            barra->setValue(barra->maximum());
    });
}

QStringList TfrmComunicacao::Baloes() const {
    // Collects only the bubble labels, by their lb-plus-three-digits names, and skips every other
    // label in the panel.
    QStringList textos;
    for (const QLabel* rotulo :
         pnMensagens->findChildren<QLabel*>(QRegularExpression(QStringLiteral("^lb\\d{3}$"))))
        textos << rotulo->text();
    return textos;
}

void TfrmComunicacao::NovaMensagem() {
    TfrmNovaMensagem dialogo(m_conexao, this);
    // Centres the dialog over this window: half of the difference in width and height, mapped to
    // screen coordinates.
    dialogo.move(mapToGlobal(QPoint((width() - dialogo.width()) / 2, (height() - dialogo.height()) / 2)));
    if (dialogo.exec() == QDialog::Accepted)
        AbreLista(false);
    dbgComunicador->setFocus();
}

void TfrmComunicacao::NovaInteracao() {
    const Conversa* conversa = ConversaAtual();
    // Repeats the button's rule, so a follow-up is offered only when the latest row is an answer.
    if (!conversa || TipoMensagem != "RETORNO")
        return;
    TfrmNovaInteracao dialogo(m_conexao, *conversa, IdInterno, UsuarioRetorno, this);
    dialogo.move(mapToGlobal(QPoint((width() - dialogo.width()) / 2, (height() - dialogo.height()) / 2)));
    if (dialogo.exec() == QDialog::Accepted) {
        // The row is saved before AbreLista, which always selects row 0. It is restored only if
        // the rebuilt list still has that many rows.
        const int linha = dbgComunicador->currentIndex().row();
        AbreLista(false);
        if (linha >= 0 && linha < m_modelo->rowCount())
            dbgComunicador->setCurrentIndex(m_modelo->index(linha, 0));
    }
    dbgComunicador->setFocus();
}

void TfrmComunicacao::ExcluiMensagem() {
    // UltimaMensagem is the ID of the latest bubble, i.e. the conversation's last row. Zero means
    // no bubble is shown.
    if (UltimaMensagem <= 0 ||
        !ui::Confirma(this, QStringLiteral("Tem certeza que deseja excluir a mensagem?")))
        return;
    try {
        // Whether the call deletes, refuses or throws, the bubbles and the list are rebuilt below.
        sisrep::ExcluiMensagem(m_conexao, UltimaMensagem);
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    UltimaMensagem = 0;
    // Clearing the shown date makes CarregaMensagens treat the reselected conversation as new and
    // redraw it from scratch.
    m_dataMensagens.clear();
    LimpaMensagens();
    AbreLista(false);
}

void TfrmComunicacao::Habilita(bool sim) {
    // Buttons, search group and list are switched together. Fim calls AbreLista right after
    // re-enabling them.
    for (QPushButton* b : {btAtualizar, btExcluir, btNovaInteracao, btNovaMensagem, btFechar})
        b->setEnabled(sim);
    // Found by the object name given to the search group in MontaTela.
    findChild<QGroupBox*>(QStringLiteral("gbBusca"))->setEnabled(sim);
    dbgComunicador->setEnabled(sim);
}

void TfrmComunicacao::Atualiza() {
    // Guards against a second refresh starting while one runs.
    if (m_atualizando)
        return;
    if (!ConectadoInternet()) {
        ui::MensagemErro(
            this, QStringLiteral("Necessário conexão com a internet para realizar a atualização dos dados."));
        return;
    }
    if (!ui::Confirma(this, QStringLiteral("Tem certeza que deseja atualizar as informações?")))
        return;
    // Clears the previous refresh's outcome before a new one starts.
    ErroAtualizacao = false;
    MensagemErro.clear();
    ParametrosAtualizaComunicacao p;
    p.caminhoBanco = m_conexao.Caminho();
    p.sessao = m_sessao;
    try {
        p.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Without connection data the server check fails, and the refresh ends as it does then.
    }
    // Set before the worker starts, so FechaTela and showEvent see the refresh from its first
    // moment.
    m_atualizando = true;
    Gauge1->setValue(0);
    Gauge1->show();
    Habilita(false);
    // The text callback is left empty. The numeric callback turns the position into a percentage:
    // 30 of 120 gives 25, and a maximum of 0 gives 0.
    auto progresso = std::make_shared<ui::ProgressoUi>(
        this, [](const std::string&) {},
        [this](long long posicao, long long maximo) {
            Gauge1->setValue(maximo > 0 ? static_cast<int>(posicao * 100 / maximo) : 0);
        });
    ui::ExecutaEmSegundoPlano<ResultadoAtualizaComunicacao>(
        this, [p, progresso] { return AtualizaComunicacao(p, *progresso); },
        [this](ResultadoAtualizaComunicacao r) { Fim(r); });
}

void TfrmComunicacao::Fim(const ResultadoAtualizaComunicacao& r) {
    // Cleared first, so AbreLista and LinhaMudou can enable the buttons again.
    m_atualizando = false;
    ErroAtualizacao = r.ErroAtualizacao;
    MensagemErro = r.MensagemErro;
    Gauge1->hide();
    Gauge1->setValue(0);
    Habilita(true);
    // Only a non-blank message is shown. ErroAtualizacao is stored but not reported here.
    if (!QString::fromStdString(MensagemErro).trimmed().isEmpty())
        ui::MensagemErro(this, Q(MensagemErro));
    // The list is reread because the refresh may have changed TB_COMUNICACAO's rows.
    AbreLista(false);
}

} // namespace sisrep
