/*
 * The login dialog. The constructor builds the fields and buttons, and showEvent fills in the
 * stored login once. Acessa writes the typed credentials into the session, disables the controls
 * through Habilita, and runs LogaSistema on a worker that has its own connection to the same file
 * and a copy of the session. Termina copies that session back, enables the controls again, and
 * then does one of three things: it closes to offer a newer version, it accepts when there is no
 * access message, or it shows that message. While the controls are disabled, reject ignores Esc.
 */
#include "app/ui/untAcesso.h"

#include "app/AcessoServidor.h"
#include "app/InicioSistema.h"
#include "common/Sistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "database/Conexao.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

// m_conectado starts as the operating system's check; DefineVerificaConexao can replace it before
// Acessa runs.
TfrmAcesso::TfrmAcesso(Conexao& local, DadosConexao dados, TSessaoSistema& sessao, QWidget* pai)
    : QDialog(pai), m_local(local), m_dados(std::move(dados)), m_sessao(sessao),
      m_conectado(ConectadoInternet) {
    setWindowTitle(QStringLiteral("Acesso ao Sistema"));
    setObjectName(QStringLiteral("frmAcesso"));

    auto* imagem = new QLabel(QStringLiteral("Sistema de Representantes"), this);
    imagem->setAlignment(Qt::AlignCenter);
    imagem->setMinimumHeight(70);
    imagem->setStyleSheet(
        QStringLiteral("background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #1f3a60, "
                       "stop:1 #466ea0); color: white; font-weight: bold; font-size: 16px;"));

    m_edLogin = new QLineEdit(this);
    m_edLogin->setObjectName(QStringLiteral("edLogin"));
    m_edLogin->setMaxLength(20);
    ui::Maiusculas(m_edLogin);
    m_edSenha = new QLineEdit(this);
    m_edSenha->setObjectName(QStringLiteral("edSenha"));
    m_edSenha->setMaxLength(5);
    m_edSenha->setEchoMode(QLineEdit::Password);
    ui::Maiusculas(m_edSenha);

    m_lbAguarde = new QLabel(QStringLiteral("Aguarde,  acessando o sistema...."), this);
    m_lbAguarde->setVisible(false);
    m_animacao = new QProgressBar(this);
    // A range of 0 to 0 makes QProgressBar show a busy animation instead of a percentage.
    m_animacao->setRange(0, 0);
    m_animacao->setTextVisible(false);
    m_animacao->setVisible(false);

    m_btLogin = new QPushButton(QStringLiteral("&Acessar"), this);
    m_btLogin->setObjectName(QStringLiteral("btLogin"));
    m_btFechar = new QPushButton(QStringLiteral("&Sair"), this);
    m_btFechar->setObjectName(QStringLiteral("btFechar"));
    // Enter on a focused button presses it; Enter in a field moves on (the application's rule).
    m_btLogin->setAutoDefault(true);
    m_btFechar->setAutoDefault(true);
    connect(m_btLogin, &QPushButton::clicked, this, &TfrmAcesso::Acessa);
    connect(m_btFechar, &QPushButton::clicked, this, &QDialog::reject);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuário"), m_edLogin);
    campos->addRow(QStringLiteral("Senha de Acesso"), m_edSenha);
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(m_lbAguarde, 1);
    botoes->addWidget(m_btLogin);
    botoes->addWidget(m_btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(imagem);
    layout->addLayout(campos);
    layout->addWidget(m_animacao);
    layout->addLayout(botoes);
    resize(380, 230);
}

void TfrmAcesso::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // The fields are filled and focused only on the first show, so showing the dialog again keeps
    // what the user typed.
    if (m_mostrada)
        return;
    m_mostrada = true;
    if (const auto usuario = LeUsuario(m_local))
        m_edLogin->setText(QString::fromStdString(usuario->Login));
    (m_edLogin->text().trimmed().isEmpty() ? m_edLogin : m_edSenha)->setFocus();
}

void TfrmAcesso::reject() {
    // Esc acts as "&Sair" only while that button is enabled (not during the check).
    if (m_btFechar->isEnabled())
        QDialog::reject();
}

void TfrmAcesso::Habilita(bool habilitado) {
    m_edLogin->setEnabled(habilitado);
    m_edSenha->setEnabled(habilitado);
    m_btLogin->setEnabled(habilitado);
    m_btFechar->setEnabled(habilitado);
    m_lbAguarde->setVisible(!habilitado);
    m_animacao->setVisible(!habilitado);
}

void TfrmAcesso::Acessa() {
    // The check is read once, and the same value goes to the worker, so this test and LogaSistema
    // see the same answer.
    const bool conectado = m_conectado();
    // Offline with no stored user there is nothing to check the login against: the message shows
    // and the controls stay enabled.
    if (!conectado && !LeUsuario(m_local)) {
        ui::MensagemConfirmacao(this, QString::fromUtf8(kInternetParaLiberacao));
        return;
    }
    const std::string usuario = m_edLogin->text().toStdString();
    const std::string senha = m_edSenha->text().toStdString();
    // The session gets the typed credentials before the lambda copies it, so the worker's copy
    // carries them too.
    m_sessao.Login = usuario;
    m_sessao.Senha = senha;
    Habilita(false);

    // The worker gets its own connection and a copy of the session; the window takes the copy
    // back when the worker ends.
    ui::ExecutaEmSegundoPlano<TSessaoSistema>(
        this,
        [caminho = m_local.Caminho(), dados = m_dados, sessao = m_sessao, usuario, senha,
         conectado]() mutable {
            try {
                // The worker opens its own connection on the same file instead of using m_local
                // from the UI thread.
                Conexao local(caminho);
                LogaSistema(local, dados, sessao, usuario, senha, conectado);
            } catch (const std::exception& erro) {
                // A failure becomes the access message instead of leaving the worker. The returned
                // copy keeps whatever LogaSistema had already set.
                sessao.MensagemAcesso = std::string(kErroAutenticacao) + erro.what();
            }
            return sessao;
        },
        [this](TSessaoSistema resultado) { Termina(resultado); });
}

void TfrmAcesso::Termina(const TSessaoSistema& resultado) {
    // The caller's whole session is replaced by the worker's copy, including Logado and
    // VersaoAtual.
    m_sessao = resultado;
    Habilita(true);
    // A newer program is offered whether the login went through the server or the stored user.
    if (!m_sessao.VersaoAtual.empty() && m_sessao.VersaoAtual != kVersaoSistema &&
        !m_edLogin->text().isEmpty() && !m_edSenha->text().isEmpty()) {
        ui::MensagemInformacao(this, QString::fromUtf8(kAtualizacaoDisponivel));
        m_atualizacaoOferecida = true;
        // The base QDialog::reject closes the dialog without the override's check. The caller sees
        // AtualizacaoOferecida and starts the update.
        QDialog::reject();
        return;
    }
    // An empty access message means the login went through.
    if (m_sessao.MensagemAcesso.empty()) {
        accept();
        return;
    }
    ui::MensagemErro(this, QString::fromStdString(m_sessao.MensagemAcesso));
    if (m_sessao.Logado)
        m_edLogin->setFocus();
}

} // namespace sisrep
