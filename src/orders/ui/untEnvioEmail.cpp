/*
 * Sends an order document by e-mail over SMTP to a typed address, with an optional file from the
 * session's PDF folder attached. AbreEnvioEmail checks the Internet link, reads the company name,
 * builds subject and body with MontaTextoEmail, fills the dialog and runs it modally, returning
 * whether the message went. EnviaEmail checks the attachment, builds and validates the message on
 * the UI thread, then hands it to a worker that opens its own Conexao and runs the SMTP session.
 * FimEnvioEmail reads the result, records a successful send on the order, and closes the dialog
 * accepted on success and rejected otherwise. Trabalhando locks the buttons and the address while
 * a send runs.
 */
#include "orders/ui/untEnvioEmail.h"

#include "common/EnvioSmtp.h"
#include "common/Erro.h"
#include "common/MensagemEmail.h"
#include "common/Relogio.h"
#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/Textos.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "database/Conexao.h"
#include "orders/EnvioEmailPedido.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Addresses are typed in lower case, as the field always showed them.
void Minusculas(QLineEdit* campo) {
    // textEdited fires only on the user's edits, not on setText, so the setText below does not
    // trigger this again; the cursor is put back because setText moves it to the end.
    QObject::connect(campo, &QLineEdit::textEdited, campo, [campo](const QString& texto) {
        const QString minusculo = texto.toLower();
        if (minusculo == texto)
            return;
        const int posicao = campo->cursorPosition();
        campo->setText(minusculo);
        campo->setCursorPosition(posicao);
    });
}

// All the worker needs, copied into its lambda, so the worker never uses the dialog's connection.
struct TrabalhoEnvio {
    std::string caminhoBanco;
    std::string pastaSistema;
    MensagemSmtp mensagem;
};

// The whole SMTP session, on the worker: its own connection reads the company row again.
ResultadoSmtp EnviaNoTrabalhador(const TrabalhoEnvio& t) {
    ResultadoSmtp r;
    // Any exception here, from opening the database or reading the configuration, is returned as
    // mensagemConexao in an otherwise default result, and FimEnvioEmail reports it as a failure to
    // connect.
    try {
        Conexao conexao(t.caminhoBanco);
        return EnviaEmailSmtp(LeConfiguracaoSmtp(conexao, t.pastaSistema), t.mensagem);
    } catch (const std::exception& erro) {
        r.mensagemConexao = erro.what();
    }
    return r;
}

} // namespace

TfrmEnvioEmail::TfrmEnvioEmail(Conexao& conexao, const TSessaoSistema& sessao, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_conexao(conexao),
      m_sessao(sessao) {
    setObjectName(QStringLiteral("frmEnvioEmail"));
    setWindowTitle(QStringLiteral("Envio de E-mail"));
    setModal(true);
    edAnexo = new QLineEdit(this);
    edAnexo->setObjectName(QStringLiteral("edAnexo"));
    // Only AbreEnvioEmail fills the attachment name; the user cannot edit it.
    edAnexo->setReadOnly(true);
    edAnexo->setMaxLength(500);
    edEmail = new QLineEdit(this);
    edEmail->setObjectName(QStringLiteral("edEmail"));
    edEmail->setMaxLength(500);
    Minusculas(edEmail);
    lbEmail = new QLabel(QStringLiteral("Aguarde, enviando e-mail . . . ."), this);
    lbEmail->setObjectName(QStringLiteral("lbEmail"));
    lbEmail->setAlignment(Qt::AlignCenter);
    lbEmail->hide();
    // The busy indicator stands for the copy-file animation.
    pbAnimacao = new QProgressBar(this);
    pbAnimacao->setObjectName(QStringLiteral("pbAnimacao"));
    pbAnimacao->setRange(0, 0);
    pbAnimacao->setTextVisible(false);
    pbAnimacao->hide();
    btEmail = new QPushButton(QStringLiteral("En&viar E-mail"), this);
    btEmail->setObjectName(QStringLiteral("btEmail"));
    btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Anexo:"), edAnexo);
    campos->addRow(QStringLiteral("Destinatário:"), edEmail);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btEmail);
    botoes->addWidget(btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addWidget(lbEmail);
    layout->addWidget(pbAnimacao);
    layout->addLayout(botoes);
    resize(520, 170);
    connect(btEmail, &QPushButton::clicked, this, &TfrmEnvioEmail::EnviaEmail);
    connect(btFechar, &QPushButton::clicked, this, &TfrmEnvioEmail::reject);
}

void TfrmEnvioEmail::reject() {
    // Esc and the close only while "&Fechar" is enabled: never in the middle of a send.
    if (btFechar->isEnabled())
        QDialog::reject();
}

void TfrmEnvioEmail::Trabalhando(bool sim) {
    btEmail->setEnabled(!sim);
    btFechar->setEnabled(!sim);
    edEmail->setEnabled(!sim);
    if (sim)
        lbEmail->show();
    pbAnimacao->setVisible(sim);
}

void TfrmEnvioEmail::EnviaEmail() {
    // A click while a send is running does nothing.
    if (!btFechar->isEnabled())
        return;
    const std::string anexo = Apara(edAnexo->text().toStdString());
    const std::string& pasta = m_sessao.PastaPdf;
    // An empty name sends without an attachment; a name not found as a regular file under PastaPdf
    // shows the error and closes the dialog rejected.
    if (!anexo.empty() && !std::filesystem::is_regular_file(pasta + anexo)) {
        ui::MensagemErro(this, Q("Arquivo " + anexo + " não foi localizado."));
        QDialog::reject();
        return;
    }
    lbEmail->setText(QStringLiteral("Aguarde, enviando e-mail . . . ."));
    Trabalhando(true);
    // The message part is left empty here and filled in the try block below.
    TrabalhoEnvio trabalho{m_conexao.Caminho(), m_sessao.PastaSistema, {}};
    try {
        const DocumentoEmail documento{edEmail->text().toStdString(), anexo, Assunto, Mensagem, Pedido};
        trabalho.mensagem = MontaMensagemDocumento(m_conexao, m_sessao, documento, EmailVendedorCliente);
        ValidaMensagemSmtp(trabalho.mensagem);
    } catch (const std::exception& erro) {
        // A message that cannot be built is not sent: the user corrects the recipient and tries again.
        Trabalhando(false);
        lbEmail->hide();
        const std::string texto = erro.what();
        // The prefix is added only once: a text already starting with it, or with "Arquivo ", is
        // shown unchanged.
        ui::MensagemErro(this, Q(texto.rfind("Erro na criação da mensagem de e-mail: ", 0) == 0 ||
                                         texto.rfind("Arquivo ", 0) == 0
                                     ? texto
                                     : "Erro na criação da mensagem de e-mail: " + texto));
        edEmail->setFocus();
        return;
    }
    // The worker gets its own copy of trabalho; the result comes back to FimEnvioEmail on the UI
    // thread.
    ui::ExecutaEmSegundoPlano<ResultadoSmtp>(
        this, [trabalho] { return EnviaNoTrabalhador(trabalho); },
        [this](ResultadoSmtp r) { FimEnvioEmail(r); });
}

void TfrmEnvioEmail::FimEnvioEmail(const ResultadoSmtp& r) {
    pbAnimacao->hide();
    ConectouFtp = r.conectou;
    // A send counts only when the server was reached and the message was sent.
    EnviouEmail = r.conectou && r.enviou;
    MensagemErro = r.mensagemErro;
    if (!ConectouFtp) {
        // When the worker failed before connecting, its own reason is shown before the general
        // connection message.
        if (!r.mensagemConexao.empty())
            ui::MensagemErro(this, Q(r.mensagemConexao));
        lbEmail->setText(QStringLiteral("Falha ao conectar no servidor SMTP"));
        ui::MensagemErro(this, QString::fromUtf8(kFalhaConexaoSmtp));
    } else if (EnviouEmail) {
        try {
            RegistraEmailEnviado(m_conexao, Pedido, edEmail->text().toStdString());
        } catch (const std::exception& erro) {
            // The message is gone already: say so, and why the order does not show it.
            ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        }
        lbEmail->setText(QStringLiteral("Envio de e-mail finalizado com sucesso."));
        ui::MensagemInformacao(this, QString::fromUtf8(kEmailEnviado));
    } else {
        lbEmail->setText(QStringLiteral("Falha ao enviar o e-mail"));
        ui::MensagemErro(this, Q(MensagemFalhaEnvio(MensagemErro)));
    }
    btFechar->setEnabled(true);
    // The dialog closes in every outcome: accepted after a completed send, rejected otherwise,
    // which AbreEnvioEmail turns into its return value.
    if (EnviouEmail)
        accept();
    else
        QDialog::reject();
}

bool AbreEnvioEmail(QWidget* pai, Conexao& conexao, const TSessaoSistema& sessao,
                    const std::string& destinatario, const std::string& anexo, const std::string& nomeCliente,
                    int tipoDocumento, const std::string& assinatura, std::int64_t numero,
                    const std::string& emailVendedorCliente) {
    // Returns false without opening the dialog when there is no Internet link or the company row
    // cannot be read.
    if (!ConectadoInternet()) {
        ui::MensagemErro(pai, QStringLiteral("Necessário conexão com a internet para envio de e-mail."));
        return false;
    }
    std::string razao;
    try {
        razao = LeEmpresaSmtp(conexao).RAZAO;
    } catch (const std::exception& erro) {
        ui::MensagemErro(pai, QString::fromUtf8(erro.what()));
        return false;
    }
    const TextoEmail texto =
        MontaTextoEmail(numero, tipoDocumento, nomeCliente, assinatura, razao, Agora().hora);
    TfrmEnvioEmail janela(conexao, sessao, pai);
    janela.Assunto = texto.assunto;
    janela.Mensagem = texto.mensagem;
    janela.Pedido = numero;
    janela.EmailVendedorCliente = emailVendedorCliente;
    // The given address is lowercased to match what typing in the field produces.
    janela.edEmail->setText(Q(destinatario).toLower());
    // The name as written: the PDF folder's names are case-sensitive here.
    janela.edAnexo->setText(Q(anexo));
    // Centered on the parent's top-level window; without a parent the dialog keeps Qt's placement.
    if (pai) {
        const QRect area = pai->window()->geometry();
        janela.move(area.center() - QPoint(janela.width() / 2, janela.height() / 2));
    }
    janela.exec();
    // EnviouEmail is false unless a send was completed.
    return janela.EnviouEmail;
}

} // namespace sisrep
