/*
 * Serves a promotion's items to a read-only Qt grid. DefineItens replaces the whole list inside a
 * model reset. data derives each cell's text, alignment and red-stock colouring from the
 * kColunasPromocao entry at that column position.
 */
#include "products/ui/ModeloItensPromocao.h"

#include <QBrush>
#include <QFont>

namespace sisrep {

namespace {

bool EstoqueEmVermelho(const LinhaProduto& p) {
    // A product counts as out of stock when its stock is zero or below, or when it is not released
    // ("N"). This is the same test the catalogue model uses.
    return p.ESTOQUE <= 0 || p.LIBERADO == "N";
}

} // namespace

void ModeloItensPromocao::DefineItens(std::vector<ItemPromocao> itens) {
    // The reset around the swap makes attached views drop their rows and indexes before the vector
    // changes.
    beginResetModel();
    m_itens = std::move(itens);
    endResetModel();
}

int ModeloItensPromocao::rowCount(const QModelIndex& pai) const {
    // The table is flat: a valid parent asks for children, and there are none.
    return pai.isValid() ? 0 : static_cast<int>(m_itens.size());
}

int ModeloItensPromocao::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : static_cast<int>(kColunasPromocao.size());
}

QVariant ModeloItensPromocao::data(const QModelIndex& indice, int papel) const {
    // Rejects indexes outside the current list, such as ones held from before a reset.
    if (!indice.isValid() || indice.row() >= rowCount() || indice.column() >= columnCount())
        return {};
    const ItemPromocao& item = m_itens[static_cast<std::size_t>(indice.row())];
    const ColunaPromocao coluna = kColunasPromocao[static_cast<std::size_t>(indice.column())].coluna;
    // Only the stock column is ever coloured.
    const bool vermelho = coluna == ColunaPromocao::Estoque && EstoqueEmVermelho(item.Produto);
    switch (papel) {
    case Qt::DisplayRole:
        return QString::fromStdString(TextoColunaPromocao(item, coluna));
    case Qt::TextAlignmentRole:
        // Only the net price and inclusion id columns are right-aligned.
        if (coluna == ColunaPromocao::PrecoLiquido || coluna == ColunaPromocao::IdInclusao)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return vermelho ? QVariant(QBrush(QColor(Qt::red))) : QVariant();
    case Qt::ForegroundRole:
        return vermelho ? QVariant(QBrush(QColor(Qt::white))) : QVariant();
    case Qt::FontRole:
        if (vermelho) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        return {};
    default:
        return {};
    }
}

QVariant ModeloItensPromocao::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Only horizontal display titles are given, so rows show no header text.
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole || secao < 0 || secao >= columnCount())
        return {};
    return QString::fromUtf8(kColunasPromocao[static_cast<std::size_t>(secao)].titulo);
}

} // namespace sisrep
