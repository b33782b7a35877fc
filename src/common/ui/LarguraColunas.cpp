#include "common/ui/LarguraColunas.h"

#include <QAbstractItemModel>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>

#include <algorithm>

namespace sisrep::ui {

namespace {

// Rows read to size a column: enough for what a screen shows, bounded for a result of many pages.
constexpr int kLinhasAmostra = 200;

/// Keeps one grid's widths: all columns when a result arrives, the elastic one as the grid resizes.
class AjusteColunas : public QObject {
public:
    AjusteColunas(QTableView* grade, int elastica)
        : QObject(grade), m_grade(grade), m_viewport(grade->viewport()), m_elastica(elastica) {
        m_vez.setSingleShot(true);
        m_vez.setInterval(0);
        connect(&m_vez, &QTimer::timeout, this, &AjusteColunas::Todas);
        m_viewport->installEventFilter(this);
        QAbstractItemModel* modelo = grade->model();
        if (!modelo)
            return;
        const auto pede = [this] { m_vez.start(); };
        connect(modelo, &QAbstractItemModel::modelReset, this, pede);
        // The first rows of a result; the pages a long result adds as it scrolls keep the widths.
        connect(modelo, &QAbstractItemModel::rowsInserted, this,
                [pede](const QModelIndex&, int primeira, int) {
                    if (primeira == 0)
                        pede();
                });
        connect(modelo, &QAbstractItemModel::headerDataChanged, this, pede);
        connect(modelo, &QAbstractItemModel::columnsInserted, this, pede);
    }

    void Todas() {
        QAbstractItemModel* modelo = m_grade->model();
        if (!modelo)
            return;
        QHeaderView* titulos = m_grade->horizontalHeader();
        for (int coluna = 0; coluna < modelo->columnCount(); ++coluna) {
            if (coluna == m_elastica || m_grade->isColumnHidden(coluna))
                continue;
            // The title is never cut; the contents stop at the maximum.
            const int conteudo =
                std::min(static_cast<const QAbstractItemView*>(m_grade)->sizeHintForColumn(coluna),
                         kLarguraMaximaColuna);
            titulos->resizeSection(coluna, std::max(titulos->sectionSizeHint(coluna), conteudo));
        }
        if (m_elastica >= 0 && m_elastica < modelo->columnCount())
            m_conteudoElastica =
                static_cast<const QAbstractItemView*>(m_grade)->sizeHintForColumn(m_elastica);
        Elastica();
    }

    // The room the other columns leave; never less than the column's own title, nor than its texts up
    // to a third of the grid (the name stays readable and the grid scrolls to the other columns).
    void Elastica() {
        QAbstractItemModel* modelo = m_grade->model();
        if (!modelo || m_elastica < 0 || m_elastica >= modelo->columnCount())
            return;
        QHeaderView* titulos = m_grade->horizontalHeader();
        const int largura = m_grade->viewport()->width();
        const int outras = titulos->length() - titulos->sectionSize(m_elastica);
        const int minimo =
            std::max(titulos->sectionSizeHint(m_elastica), std::min(m_conteudoElastica, largura / 3));
        titulos->resizeSection(m_elastica, std::max(minimo, largura - outras));
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // The viewport kept from the start: while the grid is destroyed its children's last events still
        // pass here, and the grid is no longer a table to ask.
        if (evento->type() == QEvent::Resize && objeto == m_viewport)
            Elastica();
        return QObject::eventFilter(objeto, evento);
    }

private:
    QTableView* m_grade;
    QWidget* m_viewport;
    int m_elastica;
    int m_conteudoElastica = 0;
    QTimer m_vez; // coalesces a model that arrives row by row: sized once, after the last of them
};

} // namespace

void AjustaColunas(QTableView* grade, int elastica) {
    grade->horizontalHeader()->setStretchLastSection(false);
    // The rows a column's width is read from: QTableView counts them on the vertical header.
    grade->verticalHeader()->setResizeContentsPrecision(kLinhasAmostra);
    (new AjusteColunas(grade, elastica))->Todas();
}

} // namespace sisrep::ui
