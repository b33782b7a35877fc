/*
 * A modal editor for one visit: date, customer, message, and the answer when editing.
 * AtualizaContadores updates the counters and enables Incluir only for a complete date, a customer
 * found in the local database and a non-blank message. The date is normalized when the field loses
 * focus. Grava builds the row with MontaAgendamento and sends it with GravaAgendamento through
 * ExecutaEmSegundoPlano. Fim accepts on success. m_gravando blocks a second save and closing until
 * Fim runs.
 */
#include "agenda/ui/untNovoAgendamento.h"

#include "common/Formatacao.h"
#include "common/Relogio.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/RegistroTelas.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "common/ui/untBuscaData.h"
#include "customers/ui/untBuscaCadastro.h"
#include "database/Conexao.h"

#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Tab moves to the next field instead of inserting a tab character.
QPlainTextEdit* Memo(QWidget* pai, const QString& nome) {
    auto* memo = new QPlainTextEdit(pai);
    memo->setObjectName(nome);
    memo->setTabChangesFocus(true);
    memo->setFixedHeight(70);
    return memo;
}

} // namespace

TfrmNovoAgendamento::TfrmNovoAgendamento(Conexao& conexao, TSessaoSistema& sessao, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_sessao(sessao) {
    setObjectName(QStringLiteral("frmNovoAgendamento"));
    setWindowTitle(QStringLiteral("Agendamento"));
    auto* layout = new QVBoxLayout(this);
    lbTitulo = new QLabel(QStringLiteral("N O V O   A G E N D A M E N T O"), this);
    lbTitulo->setObjectName(QStringLiteral("lbTitulo"));
    QFont fonte = lbTitulo->font();
    fonte.setBold(true);
    lbTitulo->setFont(fonte);
    layout->addWidget(lbTitulo);

    auto* campos = new QFormLayout;
    auto* linhaData = new QHBoxLayout;
    meDataAgenda = new QLineEdit(this);
    meDataAgenda->setObjectName(QStringLiteral("meDataAgenda"));
    meDataAgenda->setInputMask(QStringLiteral("99/99/9999"));
    meDataAgenda->setFixedWidth(100);
    sbPesqData = new QToolButton(this);
    sbPesqData->setObjectName(QStringLiteral("sbPesqData"));
    sbPesqData->setText(QStringLiteral("..."));
    sbPesqData->setFocusPolicy(Qt::NoFocus);
    linhaData->addWidget(meDataAgenda);
    linhaData->addWidget(sbPesqData);
    linhaData->addStretch();
    campos->addRow(QStringLiteral("Data:"), linhaData);

    auto* linhaCliente = new QHBoxLayout;
    edCodCliente = new QLineEdit(this);
    edCodCliente->setObjectName(QStringLiteral("edCodCliente"));
    edCodCliente->setMaxLength(6);
    edCodCliente->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), this));
    edCodCliente->setFixedWidth(80);
    sbPesqCli = new QToolButton(this);
    sbPesqCli->setObjectName(QStringLiteral("sbPesqCli"));
    sbPesqCli->setText(QStringLiteral("..."));
    sbPesqCli->setFocusPolicy(Qt::NoFocus);
    edNomeCliente = new QLineEdit(this);
    edNomeCliente->setObjectName(QStringLiteral("edNomeCliente"));
    // The name is filled only by a lookup or by Edita. A non-empty name is the condition
    // AtualizaContadores uses for a valid customer.
    edNomeCliente->setReadOnly(true);
    edNomeCliente->setFocusPolicy(Qt::NoFocus);
    linhaCliente->addWidget(edCodCliente);
    linhaCliente->addWidget(sbPesqCli);
    linhaCliente->addWidget(edNomeCliente, 1);
    campos->addRow(QStringLiteral("Cliente:"), linhaCliente);

    mMensagem = Memo(this, QStringLiteral("mMensagem"));
    lbMensagem = new QLabel(QStringLiteral("250 caracteres restantes"), this);
    lbMensagem->setObjectName(QStringLiteral("lbMensagem"));
    auto* colunaMensagem = new QVBoxLayout;
    colunaMensagem->addWidget(mMensagem);
    colunaMensagem->addWidget(lbMensagem);
    campos->addRow(QStringLiteral("Mensagem:"), colunaMensagem);
    layout->addLayout(campos);

    pnRetorno = new QWidget(this);
    pnRetorno->setObjectName(QStringLiteral("pnRetorno"));
    auto* retorno = new QFormLayout(pnRetorno);
    retorno->setContentsMargins(0, 0, 0, 0);
    mRetorno = Memo(pnRetorno, QStringLiteral("mRetorno"));
    lbRetorno = new QLabel(QStringLiteral("250 caracteres restantes"), pnRetorno);
    lbRetorno->setObjectName(QStringLiteral("lbRetorno"));
    auto* colunaRetorno = new QVBoxLayout;
    colunaRetorno->addWidget(mRetorno);
    colunaRetorno->addWidget(lbRetorno);
    retorno->addRow(QStringLiteral("Resposta:"), colunaRetorno);
    // The answer panel is only shown when editing.
    pnRetorno->hide();
    layout->addWidget(pnRetorno);

    pbAnimacao = new QProgressBar(this);
    pbAnimacao->setRange(0, 0);
    pbAnimacao->hide();
    layout->addWidget(pbAnimacao);
    auto* botoes = new QHBoxLayout;
    btIncluir = new QPushButton(QStringLiteral("&Incluir"), this);
    btIncluir->setObjectName(QStringLiteral("btIncluir"));
    btIncluir->setEnabled(false);
    btFechar = new QPushButton(QStringLiteral("&Voltar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btIncluir->setAutoDefault(false);
    btFechar->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btIncluir);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    resize(560, sizeHint().height());

    // Each of these changes re-evaluates the counters and the Incluir button.
    connect(meDataAgenda, &QLineEdit::textChanged, this, &TfrmNovoAgendamento::AtualizaContadores);
    connect(mMensagem, &QPlainTextEdit::textChanged, this, &TfrmNovoAgendamento::AtualizaContadores);
    connect(mRetorno, &QPlainTextEdit::textChanged, this, &TfrmNovoAgendamento::AtualizaContadores);
    // Leaving the field, even with the mask unfilled ("20/12/26"), which sends no editingFinished.
    meDataAgenda->installEventFilter(this);
    // editingFinished comes on Return or when the field loses focus, and triggers a lookup.
    connect(edCodCliente, &QLineEdit::editingFinished, this, &TfrmNovoAgendamento::ProcuraCliente);
    connect(sbPesqData, &QToolButton::clicked, this, [this] { SelecionaData(meDataAgenda); });
    connect(sbPesqCli, &QToolButton::clicked, this, [this] {
        if (const auto codigo = TfrmBuscaCadastro::Seleciona(m_conexao, BuscaClientes(), edCodCliente, 520)) {
            // The code goes in as the search dialog returned it. setText does not emit
            // editingFinished, so the lookup is called directly.
            edCodCliente->setText(*codigo);
            ProcuraCliente();
        }
    });
    connect(btIncluir, &QPushButton::clicked, this, &TfrmNovoAgendamento::Grava);
    connect(btFechar, &QPushButton::clicked, this, &TfrmNovoAgendamento::reject);
}

// Switches to edit mode. The id and the original date are kept for MontaAgendamento. The customer
// is locked: its fields are disabled, and ProcuraCliente returns early, so CL_RAZAO stays as the
// name.
void TfrmNovoAgendamento::Edita(const Agendamento& a) {
    IsEditing = true;
    iID = a.AG_ID;
    lbTitulo->setText(QStringLiteral("E D I T A R   A G E N D A M E N T O"));
    btIncluir->setText(QStringLiteral("&Alterar"));
    pnRetorno->show();
    m_dataOriginal = a.DataBr();
    meDataAgenda->setText(Q(m_dataOriginal));
    edCodCliente->setText(QString::number(static_cast<long long>(a.AG_CODCLI)));
    edNomeCliente->setText(Q(a.CL_RAZAO));
    edCodCliente->setEnabled(false);
    sbPesqCli->setEnabled(false);
    mMensagem->setPlainText(Q(a.AG_MENSAGEM));
    mRetorno->setPlainText(Q(a.AG_RETORNO));
    AtualizaContadores();
}

// Sets the code and looks it up at once. An unknown code shows the not-found notice.
void TfrmNovoAgendamento::DefineCliente(const QString& codigo) {
    edCodCliente->setText(codigo);
    ProcuraCliente();
}

void TfrmNovoAgendamento::AtualizaContadores() {
    lbMensagem->setText(Q(CaracteresRestantes(mMensagem->toPlainText().toStdString(), kTamanhoTextoAgenda)));
    lbRetorno->setText(Q(CaracteresRestantes(mRetorno->toPlainText().toStdString(), kTamanhoTextoAgenda)));
    // The text length must be exactly 10, a full dd/mm/yyyy. "20/12/26" has 8 and keeps the button
    // off until ConfereData writes out the year.
    btIncluir->setEnabled(!m_gravando && !mMensagem->toPlainText().trimmed().isEmpty() &&
                          meDataAgenda->text().size() == 10 && !edNomeCliente->text().isEmpty());
}

bool TfrmNovoAgendamento::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == meDataAgenda && evento->type() == QEvent::FocusOut) {
        const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
        // Not when a message box or a pop-up takes the focus for a moment.
        if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
            QTimer::singleShot(0, this, &TfrmNovoAgendamento::ConfereData);
    }
    return QDialog::eventFilter(objeto, evento);
}

// A short year ("20/12/26") is written in full; a date that is none is said at once, not left to a
// disabled button.
void TfrmNovoAgendamento::ConfereData() {
    // The check is skipped if the dialog closed before the deferred call ran.
    if (!isVisible())
        return;
    const QString digitada = meDataAgenda->text();
    // A field with no digits, only the mask's slashes, is left alone without a message.
    if (ExtraiDigitos(digitada.toStdString()).empty())
        return;
    // An empty result from FormataData means the text is not a date.
    const std::string normalizada = FormataData(digitada.toStdString());
    if (normalizada.empty()) {
        ui::MensagemInformacao(this, QString::fromUtf8(kDataInvalidaAgenda));
        meDataAgenda->setFocus();
        meDataAgenda->selectAll();
        return;
    }
    // The field is only rewritten when normalization changed the text, which avoids a needless
    // textChanged.
    if (Q(normalizada) != digitada)
        meDataAgenda->setText(Q(normalizada));
}

// In edit mode the customer is fixed, so this does nothing.
void TfrmNovoAgendamento::ProcuraCliente() {
    if (IsEditing)
        return;
    const std::string codigo = edCodCliente->text().trimmed().toStdString();
    if (codigo.empty()) {
        edNomeCliente->clear();
        AtualizaContadores();
        return;
    }
    std::optional<std::string> nome;
    try {
        nome = NomeClienteLocal(m_conexao, codigo);
    } catch (const std::exception& erro) {
        // After a lookup error nome stays empty, so the not-found notice below follows the error
        // message.
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    edNomeCliente->setText(nome ? Q(*nome) : QString());
    AtualizaContadores();
    if (!nome) {
        ui::MensagemInformacao(this, QStringLiteral("Cliente não localizado."));
        edCodCliente->setFocus();
        edCodCliente->selectAll();
    }
}

// The guards run in this order: already saving or button off, then the internet connection (with
// no emulation skip here), then confirmation, then MontaAgendamento, which may reject a field.
void TfrmNovoAgendamento::Grava() {
    if (m_gravando || !btIncluir->isEnabled())
        return;
    if (!ConectadoInternet()) {
        ui::MensagemErro(this, QString::fromUtf8(kInternetGravaAgenda));
        return;
    }
    if (!ui::Confirma(this, IsEditing ? QStringLiteral("Confirma a alteração do Agendamento?")
                                      : QStringLiteral("Confirma a inclusão do Agendamento?")))
        return;
    // Positional initialization, so the order must follow the declaration of DadosEditorAgenda.
    DadosEditorAgenda dados{IsEditing,
                            iID,
                            edCodCliente->text().toStdString(),
                            meDataAgenda->text().toStdString(),
                            m_dataOriginal,
                            mMensagem->toPlainText().toStdString(),
                            mRetorno->toPlainText().toStdString()};
    std::optional<Tabela> linha;
    try {
        linha = MontaAgendamento(dados, m_sessao.CodigoVendedor, Agora());
    } catch (const ErroEditorAgenda& erro) {
        ui::MensagemInformacao(this, QString::fromUtf8(erro.what()));
        switch (erro.campo) {
        case ErroEditorAgenda::Campo::Data:
            meDataAgenda->setFocus();
            break;
        case ErroEditorAgenda::Campo::Mensagem:
            mMensagem->setFocus();
            break;
        case ErroEditorAgenda::Campo::Retorno:
            mRetorno->setFocus();
            break;
        }
        return;
    }
    ParametrosServidorAgenda p;
    p.caminhoBanco = m_conexao.Caminho();
    p.sessao = m_sessao;
    try {
        p.dados = LeDadosConexao(m_sessao.PastaSistema);
    } catch (const std::exception&) {
        // Without connection data the worker fails to connect and says so.
    }
    // These locks are undone in Fim. While m_gravando is set, AtualizaContadores keeps Incluir
    // off, and reject refuses to close.
    m_gravando = true;
    pbAnimacao->show();
    btIncluir->setEnabled(false);
    btFechar->setEnabled(false);
    ui::ExecutaEmSegundoPlano<ResultadoGravacaoAgenda>(
        this, [p, tabela = std::move(*linha)] { return GravaAgendamento(p, tabela); },
        [this](ResultadoGravacaoAgenda r) { Fim(std::move(r)); });
}

void TfrmNovoAgendamento::Fim(ResultadoGravacaoAgenda r) {
    // The flag is cleared before AtualizaContadores, so Incluir can be enabled again after a
    // failure. A failed save keeps the dialog open with its data.
    m_gravando = false;
    pbAnimacao->hide();
    btFechar->setEnabled(true);
    IsServerConnected = r.IsServerConnected;
    IsSuccess = r.IsSuccess;
    MensagemErro = r.MensagemErro;
    AtualizaContadores();
    if (r.IsSuccess) {
        ui::MensagemInformacao(this, QStringLiteral("Gravação concluída."));
        accept();
        return;
    }
    // InterpretaGravacaoAgenda decides between an update notice, which also opens the system
    // update, and an error message.
    const DesfechoAgenda d = InterpretaGravacaoAgenda(r);
    if (d.AtualizacaoDisponivel) {
        ui::MensagemInformacao(this, Q(d.Mensagem));
        ui::AbreAtualizacaoSistema();
    } else
        ui::MensagemErro(this, Q(d.Mensagem));
}

void TfrmNovoAgendamento::reject() {
    // Never while the worker saves: its completion needs the window.
    if (m_gravando)
        return;
    QDialog::reject();
}

// Opens the editor for a request. A given customer code loses its leading zeros ("000042" becomes
// "42") and is looked up at once. The dialog result is ignored.
void AbreNovoAgendamento(QWidget* pai, Conexao& conexao, TSessaoSistema& sessao,
                         const PedidoNovoAgendamento& pedido) {
    TfrmNovoAgendamento editor(conexao, sessao, pai);
    if (!pedido.cliente.empty())
        editor.DefineCliente(QString::number(QString::fromStdString(pedido.cliente).toLongLong()));
    editor.exec();
}

} // namespace sisrep
