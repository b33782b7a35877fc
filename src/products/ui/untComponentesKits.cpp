/*
 * Shows a kit's components read-only in a five-column table, one row per component, with their
 * count and a "&Voltar" button underneath. The grid is sized from the component list, filled cell
 * by cell and opens with its first row selected. Enter or Return, whether on the grid (through the
 * event filter) or reaching the dialog itself, a double-click and the button all end the dialog
 * with accept. Every other key, Esc included, is left to QDialog.
 */
#include "products/ui/untComponentesKits.h"

#include "common/ui/LarguraColunas.h"
#include "products/ui/ModeloProdutos.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sisrep {

TfrmComponentesKits::TfrmComponentesKits(const std::vector<ComponenteKit>& componentes, QWidget* pai)
    : QDialog(pai) {
    setObjectName(QStringLiteral("frmComponentesKits"));
    setWindowTitle(QStringLiteral("Estrutura Kit"));
    auto* titulo = new QLabel(QStringLiteral("C O M P O N E N T E S   D O  K I T"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));

    // The row count is fixed from the list before filling, so each setItem below writes to an
    // existing cell by index.
    m_grade = new QTableWidget(static_cast<int>(componentes.size()), 5, this);
    m_grade->setObjectName(QStringLiteral("dbgComponentes"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Código Componente"), QStringLiteral("Referência"),
                                        QStringLiteral("Qtde"), QStringLiteral("Descrição"),
                                        QStringLiteral("Unid")});
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < static_cast<int>(componentes.size()); ++i) {
        const ComponenteKit& c = componentes[static_cast<std::size_t>(i)];
        m_grade->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(c.CODIGO_COMPONENTE)));
        m_grade->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(c.ORIGINAL)));
        // The quantity is formatted by QuantidadeTexto and right-aligned like a number.
        auto* qtde = new QTableWidgetItem(QuantidadeTexto(c.QTDE));
        qtde->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_grade->setItem(i, 2, qtde);
        m_grade->setItem(i, 3, new QTableWidgetItem(QString::fromStdString(c.DESCRICAO_RESUMIDA)));
        m_grade->setItem(i, 4, new QTableWidgetItem(QString::fromStdString(c.UNIDADE)));
    }
    ui::AjustaColunas(m_grade, 3);
    // The filter sees Enter on the grid before the table handles it, so Enter always closes the
    // dialog from there.
    m_grade->installEventFilter(this);
    connect(m_grade, &QTableWidget::doubleClicked, this, &QDialog::accept);
    // An empty list leaves nothing selected; the label then reads "0 Componentes".
    if (!componentes.empty())
        m_grade->selectRow(0);

    auto* lbQuantidade =
        new QLabel(QString::number(componentes.size()) + QStringLiteral(" Componentes"), this);
    lbQuantidade->setObjectName(QStringLiteral("lbQuantidade"));
    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::accept);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(lbQuantidade);
    rodape->addStretch(1);
    rodape->addWidget(btVoltar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(m_grade, 1);
    layout->addLayout(rodape);
    resize(720, 360);
}

bool TfrmComponentesKits::eventFilter(QObject* objeto, QEvent* evento) {
    // Only key presses on the grid are taken; everything else goes on to QDialog's own filtering.
    if (objeto == m_grade && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent*>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfrmComponentesKits::keyPressEvent(QKeyEvent* evento) {
    // Enter arriving at the dialog itself closes it with accept; other keys, Esc among them, keep
    // QDialog's handling, where Esc rejects.
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace sisrep
