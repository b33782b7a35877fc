/*
 * Runs the program update in the background behind a fixed-size modal window. On its first show
 * the window centres itself over the window that opened it, copies its parameters into a
 * background job that calls AtualizaAplicacao, and keeps a busy bar moving. When the result
 * arrives, Fim stops the bar, records the error text, reports the outcome in a message box and
 * closes with accept or reject. Until then Esc and the close box are both refused, so the window
 * only ends when the job ends. Sucesso and MensagemErro read the recorded outcome afterwards.
 */
#include "sync/ui/untAtualizaSistema.h"

#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

TfrmAtualizaSistema::TfrmAtualizaSistema(ParametrosAtualizacaoAplicacao parametros, QWidget* pai)
    : QDialog(pai, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      m_parametros(std::move(parametros)) {
    setObjectName(QStringLiteral("frmAtualizaSistema"));
    setWindowTitle(QStringLiteral("Atualização do sistema"));
    setModal(true);
    m_lbEmail = new QLabel(QStringLiteral("Aguarde, atualizando sistema. . . ."), this);
    m_lbEmail->setObjectName(QStringLiteral("lbEmail"));
    m_animateProcesso = new QProgressBar(this);
    m_animateProcesso->setObjectName(QStringLiteral("AnimateProcesso"));
    m_animateProcesso->setRange(0, 0); // moving for as long as the worker runs
    m_animateProcesso->setTextVisible(false);
    m_btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_btFechar->setObjectName(QStringLiteral("btFechar"));
    m_btFechar->setEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_lbEmail);
    layout->addWidget(m_animateProcesso);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(m_btFechar);
    layout->addLayout(botoes);
    setFixedSize(420, 140);
}

// showEvent fires on every show, for example after a restore, so m_iniciada makes sure only one
// update is ever started.
void TfrmAtualizaSistema::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_iniciada)
        return;
    m_iniciada = true;
    if (parentWidget()) // over the window that offered it
        move(parentWidget()->window()->geometry().center() - rect().center());
    ui::ExecutaEmSegundoPlano<ResultadoAtualizacaoAplicacao>(
        this,
        [parametros = m_parametros] {
            Progresso nenhum;
            return AtualizaAplicacao(parametros, nenhum);
        },
        [this](ResultadoAtualizacaoAplicacao resultado) { Fim(resultado); });
}

void TfrmAtualizaSistema::Fim(const ResultadoAtualizacaoAplicacao& resultado) {
    m_animateProcesso->setRange(0, 1);
    m_animateProcesso->setValue(1);
    // This is set before the message boxes, so the close box works while they are shown and
    // Sucesso sees the result. An empty error text means success.
    m_terminou = true;
    m_mensagemErro = resultado.MensagemErro;
    if (m_mensagemErro.empty()) {
        ui::MensagemInformacao(
            this, QStringLiteral("Atualização efetuada com sucesso. O sistema será reiniciado."));
        QDialog::accept();
    } else {
        ui::MensagemErro(this, QStringLiteral("Falha na atualização do sistema: ") +
                                   QString::fromStdString(m_mensagemErro));
        // The base reject is called directly because the override below ignores every reject.
        QDialog::reject();
    }
}

void TfrmAtualizaSistema::reject() {
    // Esc does nothing: the window closes itself when the worker is done.
}

void TfrmAtualizaSistema::closeEvent(QCloseEvent* evento) {
    if (!m_terminou)
        evento->ignore();
    else
        QDialog::closeEvent(evento);
}

} // namespace sisrep
