/*
 * The choice of a similar product when the typed one has no stock. The model gets one row per
 * LinhaProduto, in the same order and without sorting, so a view row indexes m_linhas directly;
 * Escolhido relies on this. The cursor starts on the row whose code matches the typed text,
 * ignoring case and surrounding spaces; without a match it starts on row 0. Enter, a double-click,
 * Esc and both buttons all accept, so the caller always reads the row under the cursor.
 */
#include "orders/ui/untProdutosPedidoSimilar.h"

#include "common/Formatacao.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace sisrep {

namespace {

// By default cells are left-aligned and vertically centred; numeric columns pass the right
// alignment.
QStandardItem* Celula(const std::string& texto,
                      Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter) {
    auto* item = new QStandardItem(QString::fromStdString(texto));
    item->setTextAlignment(alinhamento);
    return item;
}

} // namespace

TfrmProdutosPedidoSimilar::TfrmProdutosPedidoSimilar(std::vector<LinhaProduto> linhas,
                                                     const QString& digitado, QWidget* pai)
    : QDialog(pai), m_linhas(std::move(linhas)) {
    setObjectName(QStringLiteral("frmProdutosPedidoSimilar"));
    setWindowTitle(QStringLiteral("S E L E C I O N E    U M    P R O D U T O    S I M I L A R"));
    m_modelo = new QStandardItemModel(0, 8, this);
    m_modelo->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Cód. Cliente"),
                                         QStringLiteral("Descrição"), QStringLiteral("Unidade"),
                                         QStringLiteral("Embalagem"), QStringLiteral("Estoque"),
                                         QStringLiteral("Com imposto"), QStringLiteral("Fornecedor")});
    const Qt::Alignment direita = Qt::AlignRight | Qt::AlignVCenter;
    int inicial = 0;
    for (std::size_t i = 0; i < m_linhas.size(); ++i) {
        const LinhaProduto& l = m_linhas[i];
        auto* estoque = Celula(l.InfEstoque, Qt::AlignCenter);
        // The stock cell is highlighted when ESTOQUE is zero or negative, or when LIBERADO is "N".
        if (l.ESTOQUE <= 0 || l.LIBERADO == "N") {
            estoque->setBackground(QColor(200, 30, 30));
            estoque->setForeground(Qt::white);
            QFont negrito;
            negrito.setBold(true);
            estoque->setFont(negrito);
        }
        // The short description is used when present; otherwise the full one is shown.
        m_modelo->appendRow({Celula(l.CODIGO), Celula(l.CODPRODCLIN),
                             Celula(l.DESCRICAO_RESUMIDA.empty() ? l.DESCRICAO : l.DESCRICAO_RESUMIDA),
                             Celula(l.UNIDADE), Celula(FormataBR(l.EMBALAGEM, 2), direita), estoque,
                             Celula(FormataBR(l.LiquidoST, 4), direita), Celula(l.FORNECEDOR)});
        // Example: typed " ab12 " matches code "AB12". With several matches, the last one wins.
        if (QString::fromStdString(l.CODIGO).trimmed().compare(digitado.trimmed(), Qt::CaseInsensitive) == 0)
            inicial = static_cast<int>(i);
    }
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("dbgSimilar"));
    m_grade->setModel(m_modelo);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    // Only the description column stretches; the other columns get fixed widths.
    m_grade->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    for (const auto& [coluna, largura] :
         {std::pair{0, 110}, {1, 90}, {3, 55}, {4, 75}, {5, 110}, {6, 95}, {7, 110}})
        m_grade->setColumnWidth(coluna, largura);
    m_grade->installEventFilter(this);
    // An empty list has no index (0, 0), so no row is selected.
    if (m_modelo->rowCount() > 0) {
        m_grade->setCurrentIndex(m_modelo->index(inicial, 0));
        m_grade->selectRow(inicial);
    }
    connect(m_grade, &QTableView::doubleClicked, this, &QDialog::accept);

    auto* btConfirmar = new QPushButton(QStringLiteral("&Confirmar Produto"), this);
    btConfirmar->setObjectName(QStringLiteral("btConfirmar"));
    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    btVoltar->setObjectName(QStringLiteral("btVoltar"));
    // "&Voltar" accepts too, in line with every way out choosing the current row.
    for (QPushButton* b : {btConfirmar, btVoltar}) {
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, &QDialog::accept);
    }
    auto* botoes = new QHBoxLayout;
    botoes->addWidget(new QLabel(QStringLiteral("Produto sem estoque: escolha um similar."), this), 1);
    botoes->addWidget(btConfirmar);
    botoes->addWidget(btVoltar);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_grade, 1);
    layout->addLayout(botoes);
    resize(860, 340);
    m_grade->setFocus();
}

const LinhaProduto* TfrmProdutosPedidoSimilar::Escolhido() const {
    if (m_linhas.empty())
        return nullptr;
    const QModelIndex atual = m_grade->currentIndex();
    // Without a current index the first row is returned.
    return &m_linhas[static_cast<std::size_t>(atual.isValid() ? atual.row() : 0)];
}

bool TfrmProdutosPedidoSimilar::eventFilter(QObject* objeto, QEvent* evento) {
    // Enter in the grid is taken before the table handles it, and accepts the window.
    if (objeto == m_grade && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmProdutosPedidoSimilar::keyPressEvent(QKeyEvent* evento) {
    // Every way out chooses the row under the cursor.
    if (evento->key() == Qt::Key_Escape || evento->key() == Qt::Key_Return ||
        evento->key() == Qt::Key_Enter) {
        // Esc, which QDialog would turn into a reject, accepts like Enter.
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace sisrep
