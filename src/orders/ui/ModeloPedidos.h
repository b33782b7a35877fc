#pragma once

#include "common/ui/ModeloEmPaginas.h"
#include "orders/ConsultaPedidos.h"

namespace sisrep {

/// @brief The order query's list: number, distributor's number, state, dates, customer, value, e-mail
/// and carrier, numbers aligned right. A search's rows arrive page by page (ui::ModeloEmPaginas).
class ModeloPedidos : public ui::ModeloEmPaginas<LinhaPedido> {
    Q_OBJECT
public:
    using ModeloEmPaginas::ModeloEmPaginas;

    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
};

} // namespace sisrep
