/*
 * A dialog that adds one message to an existing conversation. It keeps the conversation, the
 * internal id and the answering user given by the caller, and takes the text typed in the memo.
 * LigaContadorMensagem cuts the text to the column size and enables Salvar only when the text is
 * not blank. Salva asks for confirmation and hands everything to IncluiInteracao. The dialog is
 * accepted only if that call does not throw.
 */
#include "agenda/ui/untNovaInteracao.h"

#include "agenda/ui/untNovaMensagem.h"
#include "common/ui/Dialogos.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace sisrep {

TfrmNovaInteracao::TfrmNovaInteracao(Conexao& conexao, Conversa conversa, double idInterno,
                                     std::string usuarioRetorno, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_conversa(std::move(conversa)), m_idInterno(idInterno),
      m_usuarioRetorno(std::move(usuarioRetorno)) {
    setObjectName(QStringLiteral("frmNovaInteracao"));
    setWindowTitle(QStringLiteral("Nova interação"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("N O V A   I N T E R A Ç Ã O"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);
    mMensagem = new QPlainTextEdit(this);
    mMensagem->setObjectName(QStringLiteral("mMensagem"));
    layout->addWidget(mMensagem);
    // This is the starting text only. The counter is rewritten by LigaContadorMensagem on the
    // first change to the memo.
    lbCaracteres = new QLabel(QStringLiteral("255 caracteres restantes"), this);
    lbCaracteres->setObjectName(QStringLiteral("lbCaracteres"));
    layout->addWidget(lbCaracteres);
    auto* botoes = new QHBoxLayout;
    btSalvar = new QPushButton(QStringLiteral("&Salvar Interação"), this);
    btSalvar->setObjectName(QStringLiteral("btSalvar"));
    btSalvar->setEnabled(false);
    btFechar = new QPushButton(QStringLiteral("&Voltar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    btSalvar->setAutoDefault(false);
    btFechar->setAutoDefault(false);
    botoes->addStretch();
    botoes->addWidget(btSalvar);
    botoes->addWidget(btFechar);
    layout->addLayout(botoes);
    resize(480, 260);

    // The flag is true when the trimmed text is not empty, so a message of blanks only cannot be
    // saved.
    LigaContadorMensagem(mMensagem, lbCaracteres, [this](bool pode) { btSalvar->setEnabled(pode); });
    connect(btSalvar, &QPushButton::clicked, this, &TfrmNovaInteracao::Salva);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNovaInteracao::Salva() {
    // Salva is public, so the button state is checked again here. A refused confirmation leaves
    // the dialog open.
    if (!btSalvar->isEnabled() || !ui::Confirma(this, QStringLiteral("Confirma a inclusão da interação?")))
        return;
    try {
        IncluiInteracao(m_conexao, m_conversa, m_idInterno, m_usuarioRetorno,
                        mMensagem->toPlainText().toStdString());
    } catch (const std::exception& erro) {
        // On failure the message is shown and the dialog stays open with the typed text.
        ui::MensagemInformacao(this, QString::fromUtf8(erro.what()));
        return;
    }
    accept();
}

} // namespace sisrep
