/*
 * Builds the release-notes window. MontaHistorico turns the notes into typed paragraphs, and each
 * type is written into a read-only QTextBrowser with its own size, weight, colour and first-line
 * indent through the Acrescenta helper. The cursor returns to the start, so the window opens at
 * the top. TextoMostrado gives the plain text of what was written.
 */
#include "sync/ui/untAtualizacoes.h"

#include <QLabel>
#include <QPushButton>
#include <QTextBlockFormat>
#include <QTextBrowser>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QVBoxLayout>

namespace sisrep {

namespace {

// The document already holds one empty block. The first paragraph takes that block's format
// instead of inserting a new one, which would leave an empty first line. Later paragraphs each
// open a new block.
void Acrescenta(QTextCursor& cursor, bool primeiro, const QString& texto, int pontos, bool negrito,
                QColor cor, int recuo) {
    QTextBlockFormat bloco;
    bloco.setTextIndent(recuo);
    QTextCharFormat caractere;
    caractere.setFontPointSize(pontos);
    caractere.setFontWeight(negrito ? QFont::Bold : QFont::Normal);
    caractere.setForeground(cor);
    if (primeiro)
        cursor.setBlockFormat(bloco);
    else
        cursor.insertBlock(bloco);
    // The character format is set before inserting, so the text takes it.
    cursor.setCharFormat(caractere);
    cursor.insertText(texto);
}

} // namespace

TfrmAtualizacoes::TfrmAtualizacoes(const std::vector<NotaVersao>& notas, QWidget* pai) : QDialog(pai) {
    setWindowTitle(QStringLiteral("Atualizações"));
    // The dialog is not deleted when closed, so a window built on the stack and run with exec can
    // be safely destroyed by its owner.
    setAttribute(Qt::WA_DeleteOnClose, false);
    auto* titulo = new QLabel(QStringLiteral("H I S T Ó R I C O   D E   A T U A L I Z A Ç Õ E S"), this);
    titulo->setAlignment(Qt::AlignCenter);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 2);
    titulo->setFont(fonte);

    m_reAtualizacoes = new QTextBrowser(this);
    m_reAtualizacoes->setObjectName(QStringLiteral("reAtualizacoes"));
    QTextCursor cursor(m_reAtualizacoes->document());
    bool primeiro = true;
    using Tipo = ParagrafoHistorico::Tipo;
    for (const ParagrafoHistorico& paragrafo : MontaHistorico(notas)) {
        const QString texto = QString::fromStdString(paragrafo.texto);
        // Vazio gives a blank line. Data and Versao are headings at 11pt bold. Titulo is navy bold
        // indented 5, and Texto is plain indented 25.
        switch (paragrafo.tipo) {
        case Tipo::Vazio:
            Acrescenta(cursor, primeiro, QString(), 10, false, Qt::black, 0);
            break;
        case Tipo::Data:
        case Tipo::Versao:
            Acrescenta(cursor, primeiro, texto, 11, true, Qt::black, 0);
            break;
        case Tipo::Titulo:
            Acrescenta(cursor, primeiro, texto, 10, true, QColor(0, 0, 128), 5);
            break;
        case Tipo::Texto:
            Acrescenta(cursor, primeiro, texto, 10, false, Qt::black, 25);
            break;
        }
        primeiro = false;
    }
    // Writing leaves the cursor at the end; moving it back shows the first notes.
    m_reAtualizacoes->moveCursor(QTextCursor::Start);

    auto* btFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    btFechar->setObjectName(QStringLiteral("btFechar"));
    connect(btFechar, &QPushButton::clicked, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(m_reAtualizacoes, 1);
    layout->addWidget(btFechar, 0, Qt::AlignRight);
    resize(640, 480);
}

QString TfrmAtualizacoes::TextoMostrado() const {
    return m_reAtualizacoes->toPlainText();
}

} // namespace sisrep
