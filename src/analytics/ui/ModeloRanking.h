#pragma once

#include "analytics/CalculoRanking.h"

#include <QAbstractTableModel>

#include <vector>

namespace sisrep {

/// @brief The rows of a customer or seller ranking as its grid shows them: "Posição" (which follows
/// the order shown), the name, "Total", "Pedidos" and (sellers) "Clientes". The cells are made when
/// the grid asks for them, so 100 000 customers are shown and reordered without stalling the window.
class ModeloRanking : public QAbstractTableModel {
    Q_OBJECT
public:
    ModeloRanking(TipoRanking tipo, QObject* pai);

    /// The ranking's rows in its own order (of the kind given at construction).
    void Define(std::vector<LinhaRankingCliente> clientes, std::vector<LinhaRankingVendedor> vendedores);
    void Limpa();
    /// By `coluna`, ascending; equal keys keep their order; column 0 is the ranking's own order.
    void Ordena(int coluna);

    bool Vazio() const { return m_ordem.empty(); }
    /// The row shown at `linha`.
    const LinhaRankingCliente& Cliente(int linha) const;
    const LinhaRankingVendedor& Vendedor(int linha) const;
    /// Every row in the order shown.
    std::vector<LinhaRankingCliente> ClientesMostrados() const;
    std::vector<LinhaRankingVendedor> VendedoresMostrados() const;

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    TipoRanking m_tipo;
    std::vector<LinhaRankingCliente> m_clientes;
    std::vector<LinhaRankingVendedor> m_vendedores;
    std::vector<std::size_t> m_ordem; ///< the rows in the order shown
};

} // namespace sisrep
