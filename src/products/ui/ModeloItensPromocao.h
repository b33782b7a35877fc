#pragma once

#include "products/ItensPromocao.h"

#include <QAbstractTableModel>

#include <vector>

namespace sisrep {

/// @brief The products of a promotion as the item grid shows them (kColunasPromocao): read-only,
/// the stock cell bold white on red for a product without stock.
class ModeloItensPromocao : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void DefineItens(std::vector<ItemPromocao> itens);
    const std::vector<ItemPromocao>& Itens() const { return m_itens; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<ItemPromocao> m_itens;
};

} // namespace sisrep
