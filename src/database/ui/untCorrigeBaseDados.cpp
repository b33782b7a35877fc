/*
 * Modal dialog that repairs the database: the first time it is shown, it runs CorrigeBase on the
 * program folder in the background while an indeterminate progress bar runs. Esc and the close box
 * are refused during the work. Termina then stores the result in m_resultado, shows the final
 * message and closes the dialog with accept.
 */
#include "database/ui/untCorrigeBaseDados.h"

#include "common/ui/Dialogos.h"
#include "common/ui/TrabalhoSegundoPlano.h"
#include "database/CorrigeBase.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace sisrep {

TfrmCorrigeBaseDados::TfrmCorrigeBaseDados(std::string pasta, QWidget* pai)
    : QDialog(pai), m_pasta(std::move(pasta)) {
    setWindowTitle(QStringLiteral("Manutenção"));
    setModal(true);
    auto* texto = new QLabel(QStringLiteral("Aguarde, corrigindo a base de dados . . ."), this);
    auto* animacao = new QProgressBar(this);
    animacao->setRange(0, 0); // runs while the worker runs
    animacao->setTextVisible(false);
    m_btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    m_btFechar->setEnabled(false);
    connect(m_btFechar, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(texto);
    layout->addWidget(animacao);
    layout->addWidget(m_btFechar, 0, Qt::AlignRight);
    resize(420, 130);
}

void TfrmCorrigeBaseDados::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    // showEvent fires again whenever the dialog is re-shown; m_iniciado keeps the repair from
    // starting a second time.
    if (m_iniciado)
        return;
    m_iniciado = true;
    m_trabalhando = true;
    // The work captures a copy of the folder, not this, so the background side reads no member of
    // the dialog.
    ui::ExecutaEmSegundoPlano<TResultado>(
        this, [pasta = m_pasta] { return CorrigeBase(pasta); },
        [this](TResultado resultado) { Termina(std::move(resultado)); });
}

void TfrmCorrigeBaseDados::reject() {
    // Esc or the window's close box must not leave a repair half done.
    if (!m_trabalhando)
        QDialog::reject();
}

void TfrmCorrigeBaseDados::Termina(TResultado resultado) {
    // Cleared first so that reject closes the dialog again; Resultado decides whether the message
    // is shown as information or as an error.
    m_trabalhando = false;
    m_resultado = std::move(resultado);
    const QString mensagem = QString::fromStdString(MensagemFinalCorrigeBase(m_resultado));
    if (m_resultado.Resultado)
        ui::MensagemInformacao(this, mensagem);
    else
        ui::MensagemErro(this, mensagem);
    m_btFechar->setEnabled(true);
    accept();
}

} // namespace sisrep
