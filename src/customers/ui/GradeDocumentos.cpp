/*
 * Builds read-only document grids from column descriptions. Each ColunaDocumento gives a title, a
 * function that turns one DocumentoAberto into text, and a right-alignment flag.
 * CriaGradeDocumentos fills a model with one row per document and one item per column, then sets
 * up a table view over it; the Coluna helpers are ready-made descriptions.
 */
#include "customers/ui/GradeDocumentos.h"

#include "common/Formatacao.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace sisrep::ui {

QTableView* CriaGradeDocumentos(QWidget* pai, const char* nome, const std::vector<ColunaDocumento>& colunas,
                                const std::vector<DocumentoAberto>& documentos) {
    // The model is parented to pai rather than to the grid, so it lives as long as pai. It starts
    // with zero rows and rows are appended.
    auto* modelo = new QStandardItemModel(0, static_cast<int>(colunas.size()), pai);
    QStringList titulos;
    for (const auto& c : colunas)
        titulos << c.titulo;
    modelo->setHorizontalHeaderLabels(titulos);
    for (const DocumentoAberto& d : documentos) {
        QList<QStandardItem*> linha;
        for (const auto& c : colunas) {
            auto* item = new QStandardItem(c.texto(d));
            if (c.direita)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            linha << item;
        }
        modelo->appendRow(linha);
    }
    auto* grade = new QTableView(pai);
    grade->setObjectName(QString::fromUtf8(nome));
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    grade->setSelectionMode(QAbstractItemView::SingleSelection);
    grade->setAlternatingRowColors(true);
    grade->verticalHeader()->setVisible(false);
    grade->horizontalHeader()->setStretchLastSection(true);
    // Sized after the model is filled, so the widths fit the actual texts; the last column then
    // stretches to the remaining width.
    grade->resizeColumnsToContents();
    return grade;
}

ColunaDocumento ColunaNumero(const QString& titulo) {
    return {titulo, [](const DocumentoAberto& d) { return QString::fromStdString(d.NUMERO); }};
}

ColunaDocumento ColunaEmissao() {
    return {QStringLiteral("Emissão"),
            [](const DocumentoAberto& d) { return QString::fromStdString(d.EMISSAO); }};
}

ColunaDocumento ColunaVencimento() {
    return {QStringLiteral("Vencimento"),
            [](const DocumentoAberto& d) { return QString::fromStdString(d.VENCIMENTO); }};
}

ColunaDocumento ColunaValor() {
    // Values go through FormataBR and, like the delay column, are right-aligned by the trailing
    // true.
    return {QStringLiteral("Valor"),
            [](const DocumentoAberto& d) { return QString::fromStdString(FormataBR(d.VALOR)); }, true};
}

ColunaDocumento ColunaAtraso(const QString& titulo) {
    return {titulo, [](const DocumentoAberto& d) { return QString::number(d.Atraso); }, true};
}

} // namespace sisrep::ui
