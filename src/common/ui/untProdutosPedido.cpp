/*
 * Shows the matched products in a two-column read-only grid and lets the user pick one. The
 * constructor fills a QStandardItemModel from the list and puts the cursor on the best match for
 * the typed code. Enter on the grid (caught by the event filter), Enter or Esc on the dialog, a
 * double-click and both buttons all end in accept, so the caller reads Escolhido afterwards to
 * learn the row under the cursor.
 */
#include "common/ui/untProdutosPedido.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

TfrmProdutosPedido::TfrmProdutosPedido(const std::vector<OpcaoProduto>& produtos, const QString& digitado,
                                       QWidget* pai)
    : QDialog(pai) {
    setObjectName(QStringLiteral("frmProdutosPedido"));
    setWindowTitle(QStringLiteral("S E L E C I O N E    U M    P R O D U T O"));
    m_modelo = new QStandardItemModel(0, 2, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Descrição")});
    // The code typed whole wins; else the first code that begins with it; else the first row.
    const QString procurado = digitado.trimmed();
    int exato = -1;
    int comeco = -1;
    for (std::size_t i = 0; i < produtos.size(); ++i) {
        const QString codigo = produtos[i].Codigo.trimmed();
        m_modelo->appendRow({new QStandardItem(codigo), new QStandardItem(produtos[i].Descricao)});
        if (exato < 0 && codigo.compare(procurado, Qt::CaseInsensitive) == 0)
            exato = static_cast<int>(i);
        if (comeco < 0 && codigo.startsWith(procurado, Qt::CaseInsensitive))
            comeco = static_cast<int>(i);
    }
    const int inicial = exato >= 0 ? exato : (comeco >= 0 ? comeco : 0);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("dbgProdutos"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    m_grade->setColumnWidth(0, 140);
    m_grade->installEventFilter(this);
    // With no rows, index(inicial, 0) would be invalid, so the cursor is left unset and Escolhido
    // returns -1.
    if (m_modelo->rowCount() > 0) {
        m_grade->setCurrentIndex(m_modelo->index(inicial, 0));
        m_grade->selectRow(inicial);
    }
    connect(m_grade, &QTableView::doubleClicked, this, &QDialog::accept);

    auto* btConfirmar = new QPushButton(QStringLiteral("&Confirmar Produto"), this);
    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    // Neither button becomes the dialog's default, so Enter is left to the grid's filter and to
    // keyPressEvent.
    btConfirmar->setAutoDefault(false);
    btVoltar->setAutoDefault(false);
    connect(btConfirmar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::accept);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btVoltar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grade, 1);
    layout->addLayout(botoes);
    resize(560, 360);
    m_grade->setFocus();
}

int TfrmProdutosPedido::Escolhido() const {
    const QModelIndex atual = m_grade->currentIndex();
    // Falls back to row 0 when the view has no current index but rows exist, and gives -1 only for
    // an empty list.
    return atual.isValid() ? atual.row() : (m_modelo->rowCount() > 0 ? 0 : -1);
}

bool TfrmProdutosPedido::eventFilter(QObject* objeto, QEvent* evento) {
    // Enter pressed inside the grid is taken here, before the view handles it, and returning true
    // keeps the key from going any further.
    if (objeto == m_grade && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmProdutosPedido::keyPressEvent(QKeyEvent* evento) {
    // Every way out chooses the row under the cursor.
    if (evento->key() == Qt::Key_Escape || evento->key() == Qt::Key_Return ||
        evento->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace sisrep
