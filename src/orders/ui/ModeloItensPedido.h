#pragma once

#include "orders/ItensPedidoTela.h"

#include <QAbstractTableModel>

#include <vector>

namespace sisrep {

/// @brief The items of the order on screen, one row per item, as plain text in Brazilian number
/// formats; `Qt::UserRole` holds the raw value the column sorts by.
class ModeloItensPedido : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna {
        Item,
        Codigo,
        Descricao,
        Quantidade,
        Unitario,
        Descontos,
        Liquido,
        Total,
        UnitarioST,
        TotalST,
        Promocao,
        CodigoCliente,
        Fornecedor,
        Negociado,
        Quantas
    };

    using QAbstractTableModel::QAbstractTableModel;

    void DefineLinhas(std::vector<LinhaItemPedido> linhas);
    const std::vector<LinhaItemPedido>& Linhas() const { return m_linhas; }
    const LinhaItemPedido& Linha(int indice) const { return m_linhas.at(static_cast<std::size_t>(indice)); }
    /// The row of product `codigo`; -1 when it is not in the order.
    int LinhaDoProduto(const QString& codigo) const;

    /// The value of one cell: its text (`Qt::DisplayRole`) or its raw value (`Qt::UserRole`).
    static QVariant Valor(const LinhaItemPedido& linha, int coluna, int papel);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<LinhaItemPedido> m_linhas;
};

} // namespace sisrep
