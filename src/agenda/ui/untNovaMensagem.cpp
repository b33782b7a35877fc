/*
 * LigaContadorMensagem, shared by both message dialogs, keeps a memo within kTamanhoMensagem
 * characters and drives its counter label and save button. TfrmNovaMensagem collects a subject and
 * a text. Salva refuses a subject already used today, then asks for confirmation and calls
 * IncluiMensagem. The dialog closes with accept only after a save that did not throw.
 */
#include "agenda/ui/untNovaMensagem.h"

#include "agenda/Agenda.h"
#include "agenda/Comunicacao.h"
#include "common/Relogio.h"
#include "common/ui/Dialogos.h"
#include "common/ui/EstiloAplicacao.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>
#include <functional>

namespace sisrep {

void LigaContadorMensagem(QPlainTextEdit* memo, QLabel* contador, const std::function<void(bool)>& habilita) {
    // The label is the connection's context, so the handler is dropped when the label is
    // destroyed. The callback is captured by value.
    QObject::connect(memo, &QPlainTextEdit::textChanged, contador, [memo, contador, habilita] {
        // The memo keeps the column's width: what is typed or pasted beyond it is cut.
        QString texto = memo->toPlainText();
        // Pasting 300 characters keeps only the first kTamanhoMensagem of them.
        if (texto.size() > static_cast<qsizetype>(kTamanhoMensagem)) {
            texto.truncate(static_cast<qsizetype>(kTamanhoMensagem));
            // If the cut falls inside a surrogate pair, the lone high surrogate is removed too, so
            // the text can end one unit shorter.
            if (texto.back().isHighSurrogate())
                texto.chop(1);
            // The blocker stops setPlainText from re-entering this handler. The cursor then goes
            // to the end, because setPlainText moves it to the start.
            const QSignalBlocker bloqueio(memo);
            memo->setPlainText(texto);
            memo->moveCursor(QTextCursor::End);
        }
        // The counter is computed from the text after the cut.
        contador->setText(QString::fromStdString(CaracteresRestantes(texto.toStdString(), kTamanhoMensagem)));
        habilita(!texto.trimmed().isEmpty());
    });
}

TfrmNovaMensagem::TfrmNovaMensagem(Conexao& conexao, QWidget* pai) : QDialog(pai), m_conexao(conexao) {
    setObjectName(QStringLiteral("frmNovaMensagem"));
    setWindowTitle(QStringLiteral("Nova mensagem"));
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("N O V A   M E N S A G E M"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(QStringLiteral("Assunto:"), this));
    edAssunto = new QLineEdit(this);
    edAssunto->setObjectName(QStringLiteral("edAssunto"));
    edAssunto->setMaxLength(static_cast<int>(kTamanhoAssunto));
    ui::Maiusculas(edAssunto);
    layout->addWidget(edAssunto);
    layout->addWidget(new QLabel(QStringLiteral("Mensagem:"), this));
    mMensagem = new QPlainTextEdit(this);
    mMensagem->setObjectName(QStringLiteral("mMensagem"));
    mMensagem->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    layout->addWidget(mMensagem);
    lbCaracteres = new QLabel(QStringLiteral("255 caracteres restantes"), this);
    lbCaracteres->setObjectName(QStringLiteral("lbCaracteres"));
    layout->addWidget(lbCaracteres);
    auto* botoes = new QHBoxLayout;
    btSalvar = new QPushButton(QStringLiteral("&Salvar Mensagem"), this);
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
    resize(480, 320);

    // The flag from the counter is ignored. Atualiza checks both the subject and the text, so each
    // must be non-blank.
    LigaContadorMensagem(mMensagem, lbCaracteres, [this](bool) { Atualiza(); });
    connect(edAssunto, &QLineEdit::textChanged, this, &TfrmNovaMensagem::Atualiza);
    // Return in the subject moves to the message. qOverload<> picks the setFocus overload that
    // takes no argument.
    connect(edAssunto, &QLineEdit::returnPressed, mMensagem, qOverload<>(&QWidget::setFocus));
    connect(btSalvar, &QPushButton::clicked, this, &TfrmNovaMensagem::Salva);
    connect(btFechar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmNovaMensagem::Atualiza() {
    btSalvar->setEnabled(!mMensagem->toPlainText().trimmed().isEmpty() &&
                         !edAssunto->text().trimmed().isEmpty());
}

// The repeated-subject check comes before the confirmation, so the user is never asked to confirm
// a save that would be refused.
void TfrmNovaMensagem::Salva() {
    if (!btSalvar->isEnabled())
        return;
    const std::string assunto = edAssunto->text().toStdString();
    try {
        if (AssuntoUsadoNaData(m_conexao, assunto, DataHoje())) {
            edAssunto->setFocus();
            ui::MensagemInformacao(this, QString::fromUtf8(kAssuntoRepetido));
            return;
        }
        if (!ui::Confirma(this, QStringLiteral("Confirma a inclusão da mensagem?")))
            return;
        IncluiMensagem(m_conexao, assunto, mMensagem->toPlainText().toStdString(), Agora());
    } catch (const ErroMensagem& erro) {
        ui::MensagemInformacao(this, QString::fromUtf8(erro.what()));
        (erro.campo == ErroMensagem::Campo::Assunto ? static_cast<QWidget*>(edAssunto) : mMensagem)
            ->setFocus();
        return;
    } catch (const std::exception& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
        return;
    }
    // Reached only when IncluiMensagem returned without throwing.
    accept();
}

} // namespace sisrep
