#include "common/ui/LarguraColunas.h"

#include <QAbstractItemModel>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace sisrep::ui {

namespace {

// Rows read to size a column: enough for what a screen shows, bounded for a result of many pages.
constexpr int kLinhasAmostra = 200;

void Ajusta(QTableView* grade, int elastica) {
    QAbstractItemModel* modelo = grade->model();
    QHeaderView* titulos = grade->horizontalHeader();
    if (!modelo || modelo->columnCount() == 0)
        return;
    const int colunas = modelo->columnCount();
    for (int coluna = 0; coluna < colunas; ++coluna) {
        if (coluna == elastica || grade->isColumnHidden(coluna))
            continue;
        // The title is never cut; the contents stop at the maximum.
        const int conteudo = std::min(static_cast<const QAbstractItemView*>(grade)->sizeHintForColumn(coluna),
                                      kLarguraMaximaColuna);
        titulos->resizeSection(coluna, std::max(titulos->sectionSizeHint(coluna), conteudo));
    }
    if (elastica >= 0 && elastica < colunas)
        titulos->setSectionResizeMode(elastica, QHeaderView::Stretch);
}

} // namespace

void AjustaColunas(QTableView* grade, int elastica) {
    grade->horizontalHeader()->setStretchLastSection(false);
    // The rows a column's width is read from: QTableView counts them on the vertical header.
    grade->verticalHeader()->setResizeContentsPrecision(kLinhasAmostra);
    // Coalesced: a model that arrives row by row is sized once, after the last of them.
    auto* vez = new QTimer(grade);
    vez->setSingleShot(true);
    vez->setInterval(0);
    QObject::connect(vez, &QTimer::timeout, grade, [grade, elastica] { Ajusta(grade, elastica); });
    const auto pede = [vez] { vez->start(); };
    if (QAbstractItemModel* modelo = grade->model()) {
        QObject::connect(modelo, &QAbstractItemModel::modelReset, grade, pede);
        // The first rows of a result; the pages a long result adds as it scrolls keep the widths.
        QObject::connect(modelo, &QAbstractItemModel::rowsInserted, grade,
                         [pede](const QModelIndex&, int primeira, int) {
                             if (primeira == 0)
                                 pede();
                         });
        QObject::connect(modelo, &QAbstractItemModel::headerDataChanged, grade, pede);
        QObject::connect(modelo, &QAbstractItemModel::columnsInserted, grade, pede);
    }
    Ajusta(grade, elastica);
}

} // namespace sisrep::ui
