/*
 * Shows the synchronisation window and runs the table update in the background through the
 * Execucao given by the caller. Atualiza checks the Internet, disables the buttons and starts the
 * job. The job's log lines and gauge values come back through a shared ProgressoUi, and its
 * DesfechoAtualizacao arrives in FimAtualizacao. FimAtualizacao chooses between ending the
 * program, offering a program update, reporting a failure or accepting. The flags
 * m_iniciaAutomatico, m_encerrarAoFim and m_encerrar carry the rule that a required run may not be
 * skipped: closing during such a run marks the program to end. The disabled state of Fechar is the
 * single record of "a run is in progress", read by Trabalhando() and reject.
 */
#include "sync/ui/untAtualizaTabelasSistema.h"

#include "common/SessaoSistema.h"
#include "common/Sistema.h"
#include "common/ui/AtualizacaoSistema.h"
#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "sync/AtualizaTabelasSistema.h"
#include "sync/NotasVersao.h"
#include "sync/ui/untAtualizacoes.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace sisrep {

// m_conectado starts as ConectadoInternet and can be swapped with DefineVerificaConexao before the
// window is shown.
TfrmAtualizaTabelasSistema::TfrmAtualizaTabelasSistema(Conexao& conexao, Execucao execucao,
                                                       bool iniciaAutomatico, QWidget* pai)
    : QDialog(pai, Qt::FramelessWindowHint), m_conexao(conexao), m_execucao(std::move(execucao)),
      m_iniciaAutomatico(iniciaAutomatico), m_conectado(ConectadoInternet) {
    setWindowTitle(QStringLiteral(":: Atualização das Tabelas do Sistema"));
    setObjectName(QStringLiteral("frmAtualizaTabelasSistema"));
    setModal(true);

    auto* titulo = new QLabel(QStringLiteral("Atualizar"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 6);
    titulo->setFont(fonte);
    auto* explicacao =
        new QLabel(QStringLiteral("O programa verificará a versão atual dos dados na internet."), this);

    m_gauge = new QProgressBar(this);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setRange(0, 1);
    m_gauge->setValue(0);
    m_mMensagem = new QPlainTextEdit(this);
    m_mMensagem->setObjectName(QStringLiteral("mMensagem"));
    m_mMensagem->setReadOnly(true);
    // While the log has focus, key presses go to it and not to keyPressEvent. The filter lets F8
    // typed there reach eventFilter.
    m_mMensagem->installEventFilter(this);
    m_animacao = new QProgressBar(this);
    m_animacao->setObjectName(QStringLiteral("AnimateProcesso"));
    // A 0..0 range is Qt's busy indicator. Trabalhando shows it only while a run is in progress.
    m_animacao->setRange(0, 0);
    m_animacao->setTextVisible(false);
    m_animacao->setMaximumHeight(8);
    m_animacao->setVisible(false);

    m_cbGeral = new QCheckBox(QStringLiteral("Atualização Geral"), this);
    m_cbGeral->setObjectName(QStringLiteral("cbGeral"));
    m_cbArquivos = new QCheckBox(QStringLiteral("Baixar todos arquivos de imagens"), this);
    m_cbArquivos->setObjectName(QStringLiteral("cbArquivos"));
    // Hidden until F8 is pressed; BaixarTodasImagens reads it even while it is hidden.
    m_cbArquivos->setVisible(false);

    m_btAtualizar = new QPushButton(QStringLiteral("&Atualizar"), this);
    m_btAtualizar->setObjectName(QStringLiteral("btAtualizar"));
    m_btHistorico = new QPushButton(QStringLiteral("&Histórico"), this);
    m_btHistorico->setObjectName(QStringLiteral("btHistorico"));
    m_btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_btFechar->setObjectName(QStringLiteral("btFechar"));
    for (QPushButton* botao : {m_btAtualizar, m_btHistorico, m_btFechar}) {
        // With autoDefault on, Enter on a focused button clicks it. The filter also catches F8
        // typed on the buttons.
        botao->setAutoDefault(true);
        botao->installEventFilter(this);
    }
    connect(m_btAtualizar, &QPushButton::clicked, this, &TfrmAtualizaTabelasSistema::Atualiza);
    connect(m_btHistorico, &QPushButton::clicked, this, &TfrmAtualizaTabelasSistema::Historico);
    connect(m_btFechar, &QPushButton::clicked, this, &TfrmAtualizaTabelasSistema::Fecha);

    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(m_cbGeral);
    opcoes->addWidget(m_cbArquivos);
    opcoes->addStretch(1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(m_btAtualizar);
    botoes->addWidget(m_btHistorico);
    botoes->addWidget(m_btFechar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(explicacao);
    layout->addWidget(m_gauge);
    layout->addWidget(m_mMensagem, 1);
    layout->addWidget(m_animacao);
    layout->addLayout(opcoes);
    layout->addLayout(botoes);
    resize(800, 560);
}

bool TfrmAtualizaTabelasSistema::BaixarTodasImagens() const {
    return m_cbArquivos->isChecked();
}

void TfrmAtualizaTabelasSistema::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_mostrada)
        return;
    // Only the first show clears the log and may start a run; later shows, such as a restore, do
    // nothing here.
    m_mostrada = true;
    m_mMensagem->clear();
    m_btAtualizar->setFocus();
    if (m_iniciaAutomatico)
        QMetaObject::invokeMethod(this, &TfrmAtualizaTabelasSistema::Atualiza, Qt::QueuedConnection);
}

// Disabling Fechar here is what Trabalhando() and reject read. At the end the gauge falls back to
// 0 of 1 until a result sets it.
void TfrmAtualizaTabelasSistema::Trabalhando(bool trabalhando) {
    m_btAtualizar->setEnabled(!trabalhando);
    m_btHistorico->setEnabled(!trabalhando);
    m_btFechar->setEnabled(!trabalhando);
    m_animacao->setVisible(trabalhando);
    if (!trabalhando) {
        m_gauge->setRange(0, 1);
        m_gauge->setValue(0);
    }
}

void TfrmAtualizaTabelasSistema::Atualiza() {
    // The check comes first, so a refused run leaves the previous log and the enabled buttons
    // untouched.
    if (!m_conectado()) {
        ui::MensagemErro(
            this, QStringLiteral("Necessário conexão com a internet para realizar a atualização dos dados."));
        return;
    }
    m_mMensagem->clear();
    Trabalhando(true);

    // Lines and gauge reach the window on the UI thread, in the order the worker wrote them.
    auto progresso = std::make_shared<ui::ProgressoUi>(
        this,
        [this](const std::string& linha) { m_mMensagem->appendPlainText(QString::fromStdString(linha)); },
        [this](long long posicao, long long maximo) {
            // QProgressBar holds ints: scale large counts down together.
            while (maximo > 1'000'000'000) {
                maximo /= 1000;
                posicao /= 1000;
            }
            // A maximum of 0 would give the 0..0 busy mode, so it is raised to 1. The value is
            // clamped so it never passes the maximum.
            m_gauge->setRange(0, static_cast<int>(std::max(1LL, maximo)));
            m_gauge->setValue(static_cast<int>(std::min(posicao, maximo)));
        });
    // The checkbox is read here on the window's thread, and only the bool goes to the job.
    const bool geral = m_cbGeral->isChecked();
    ui::ExecutaEmSegundoPlano<DesfechoAtualizacao>(
        this,
        [execucao = m_execucao, progresso, geral] {
            try {
                return execucao(*progresso, geral);
            } catch (const std::exception& erro) {
                progresso->Log(erro.what());
                return DesfechoAtualizacao{};
            }
        },
        [this](DesfechoAtualizacao desfecho) { FimAtualizacao(desfecho); });
}

bool TfrmAtualizaTabelasSistema::Trabalhando() const {
    return !m_btFechar->isEnabled();
}

void TfrmAtualizaTabelasSistema::FimAtualizacao(const DesfechoAtualizacao& desfecho) {
    // The buttons are re-enabled first, so every branch below leaves the window usable or closes
    // it.
    Trabalhando(false);
    // The erase outcomes come before every other result, including m_encerrarAoFim and a newer
    // version.
    if (desfecho.ordemApagar || desfecho.dadosApagados) {
        // The erase order ends the program even when the worker's erase failed: erase once more here.
        if (!desfecho.dadosApagados) {
            ui::ProgressoUi log(
                this,
                [this](const std::string& linha) {
                    m_mMensagem->appendPlainText(QString::fromStdString(linha));
                },
                [](long long, long long) {});
            // The retry runs within this call. Its lines go to the same log, and its gauge calls
            // are dropped by the empty lambda.
            DeletarDadosDeTodasTabelas(m_conexao, log);
        }
        m_encerrar = true;
        QDialog::accept();
        return;
    }
    // The close box was pressed during a required run (see closeEvent). The program ends now that
    // the worker has finished.
    if (m_encerrarAoFim) {
        m_encerrar = true;
        QDialog::reject();
        return;
    }
    // An empty version means the check did not get that far. Any announced version other than
    // kVersaoSistema leads to the program update, and this window stays open.
    if (!desfecho.versaoAnunciada.empty() && desfecho.versaoAnunciada != kVersaoSistema) {
        ui::MensagemInformacao(this, QStringLiteral("Existe uma atualização do sistema disponível"));
        // A successful update restarts the program from there; after a failure this window stays, as
        // after any run that did not happen.
        ui::AbreAtualizacaoSistema();
        return;
    }
    // The window stays open with its buttons enabled, so the user can run again or close.
    if (!desfecho.sucesso) {
        ui::MensagemInformacao(this, QStringLiteral("Falha na atualização. Tente novamente"));
        return;
    }
    m_sucesso = true;
    m_gauge->setValue(m_gauge->maximum()); // a finished run reads full, not 0 %
    ui::MensagemInformacao(this, QStringLiteral("Atualização finalizada."));
    // After a success the window is no longer a required run, so a later Fecha or close box does
    // not mark the program to end.
    m_iniciaAutomatico = false;
    QDialog::accept();
}

void TfrmAtualizaTabelasSistema::Historico() {
    // No notes means no window and nothing marked read.
    const auto notas = LeNotasVersao(m_conexao, false);
    if (notas.empty())
        return;
    TfrmAtualizacoes janela(notas, this);
    // The notes window covers exactly this window's area.
    janela.setGeometry(geometry());
    // Everything shown counts as read, as when the notes open at the first activation.
    MarcaNotasLidas(m_conexao);
    janela.exec();
}

void TfrmAtualizaTabelasSistema::Fecha() {
    // Closing a required run without success means the program cannot be used, so it is marked to
    // end.
    if (m_iniciaAutomatico) {
        ui::MensagemInformacao(this,
                               QStringLiteral("Necessário finalizar a atualização para utilizar o sistema"));
        m_encerrar = true;
    }
    QDialog::reject();
}

void TfrmAtualizaTabelasSistema::reject() {
    // Esc and the close box act as "&Fechar", and only while it is enabled.
    if (m_btFechar->isEnabled())
        Fecha();
}

void TfrmAtualizaTabelasSistema::closeEvent(QCloseEvent* evento) {
    // The close box during a required run: the program cannot be used without it, so it ends, but
    // only once the worker has finished its writes.
    if (Trabalhando() && m_iniciaAutomatico) {
        evento->ignore();
        if (!m_encerrarAoFim) {
            m_encerrarAoFim = true;
            ui::MensagemInformacao(
                this, QStringLiteral("Necessário finalizar atualização para acesso ao sistema!"));
        }
        return;
    }
    QDialog::closeEvent(evento);
}

void TfrmAtualizaTabelasSistema::keyPressEvent(QKeyEvent* evento) {
    if (evento->key() == Qt::Key_F8) {
        m_cbArquivos->setVisible(true);
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TfrmAtualizaTabelasSistema::eventFilter(QObject* objeto, QEvent* evento) {
    // F8 in the log or on a button shows the hidden option.
    if (evento->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F8) {
        m_cbArquivos->setVisible(true);
        // Returning true consumes the key, so the log or the button never sees F8.
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace sisrep
