/*
 * A modal dialog that lists the suppliers of one product. The constructor builds read-only code
 * and description fields, an empty three-column table and a Voltar button. showEvent fills the
 * table each time the dialog is shown, calling FornecedoresProduto with the stored connection and
 * product code.
 */
#include "products/ui/untFornecedoresProduto.h"

#include "common/Erro.h"
#include "common/ui/Dialogos.h"
#include "products/FornecedoresProduto.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sisrep {

TfrmFornecedoresProduto::TfrmFornecedoresProduto(Conexao& conexao, const QString& codigo,
                                                 const QString& descricao, QWidget* pai)
    : QDialog(pai), m_conexao(conexao), m_codigo(codigo) {
    setObjectName(QStringLiteral("frmFornecedoresProduto"));
    setWindowTitle(QStringLiteral("Fornecedores do produto"));
    auto* titulo = new QLabel(QStringLiteral("F O R N E C E D O R E S    P R O D U T O"), this);
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; padding: 6px;"));

    auto* edCodigo = new QLineEdit(codigo, this);
    edCodigo->setObjectName(QStringLiteral("edCodigo"));
    edCodigo->setReadOnly(true);
    auto* edDescricao = new QLineEdit(descricao, this);
    edDescricao->setObjectName(QStringLiteral("edDescricao"));
    edDescricao->setReadOnly(true);
    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Produto:"), edCodigo);
    campos->addRow(QStringLiteral("Descrição:"), edDescricao);

    // The table starts with no rows. Its rows are set only in showEvent.
    m_grade = new QTableWidget(0, 3, this);
    m_grade->setObjectName(QStringLiteral("dbgFornecedores"));
    m_grade->setHorizontalHeaderLabels({QStringLiteral("Fornecedor"),
                                        QStringLiteral("Código Produto Fornecedor"),
                                        QStringLiteral("Preferencial")});
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->setAlternatingRowColors(true);
    m_grade->verticalHeader()->hide();
    // The last column, Preferencial, stretches to the table's edge after the two fixed widths.
    m_grade->horizontalHeader()->setStretchLastSection(true);
    m_grade->setColumnWidth(0, 260);
    m_grade->setColumnWidth(1, 200);

    auto* btVoltar = new QPushButton(QStringLiteral("&Voltar"), this);
    // Voltar closes the dialog through reject.
    connect(btVoltar, &QPushButton::clicked, this, &QDialog::reject);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    botoes->addWidget(btVoltar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addLayout(campos);
    layout->addWidget(m_grade, 1);
    layout->addLayout(botoes);
    resize(640, 360);
}

// Runs after the base show handling, so the dialog is visible when the query runs. Only ErroSisrep
// is caught: it shows a message and leaves the vector empty, so the table ends with zero rows.
// Other exceptions pass on. setRowCount replaces whatever an earlier show had loaded.
void TfrmFornecedoresProduto::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    std::vector<FornecedorProduto> fornecedores;
    try {
        fornecedores = FornecedoresProduto(m_conexao, m_codigo.toStdString());
    } catch (const ErroSisrep& erro) {
        ui::MensagemErro(this, QString::fromUtf8(erro.what()));
    }
    m_grade->setRowCount(static_cast<int>(fornecedores.size()));
    const QIcon marca = QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int i = 0; i < static_cast<int>(fornecedores.size()); ++i) {
        const FornecedorProduto& f = fornecedores[static_cast<std::size_t>(i)];
        m_grade->setItem(i, 0, new QTableWidgetItem(QString::fromStdString(f.FORNECEDOR)));
        m_grade->setItem(i, 1, new QTableWidgetItem(QString::fromStdString(f.CODIGOFORNECEDOR)));
        auto* preferencial = new QTableWidgetItem;
        // Only the exact value "S" gets the check icon and tooltip. Any other value leaves an
        // empty item in that cell.
        if (f.PREFERENCIAL == "S") {
            preferencial->setIcon(marca);
            preferencial->setToolTip(QStringLiteral("Preferencial"));
        }
        m_grade->setItem(i, 2, preferencial);
    }
    // The first supplier is selected when there is one, and the table takes the focus either way.
    if (m_grade->rowCount() > 0)
        m_grade->selectRow(0);
    m_grade->setFocus();
}

} // namespace sisrep
