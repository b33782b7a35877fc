/*
 * Presents a customer or seller ranking as a Qt table model whose columns are fixed by the
 * TipoRanking given at construction. Rows are stored in the order received, and m_ordem maps each
 * displayed row to a stored index, so sorting moves only indexes. Column 0 shows Posicao of the
 * displayed row, not the stored rank. Define and Ordena wrap their changes in a model reset so
 * attached views reload. ClientesMostrados and VendedoresMostrados copy rows in displayed order
 * and return nothing for the other type.
 */
#include "analytics/ui/ModeloRanking.h"

#include "common/Formatacao.h"

#include <algorithm>
#include <numeric>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Ascending by `chave`, equal keys in their current order.
template <typename Chave> void OrdenaPor(std::vector<std::size_t>& ordem, Chave chave) {
    // stable_sort keeps equal keys in their current displayed order, so sorting one column after
    // another breaks ties by the earlier column.
    std::stable_sort(ordem.begin(), ordem.end(),
                     [&](std::size_t a, std::size_t b) { return chave(a) < chave(b); });
}

} // namespace

ModeloRanking::ModeloRanking(TipoRanking tipo, QObject* pai) : QAbstractTableModel(pai), m_tipo(tipo) {}

void ModeloRanking::Define(std::vector<LinhaRankingCliente> clientes,
                           std::vector<LinhaRankingVendedor> vendedores) {
    beginResetModel();
    m_clientes = std::move(clientes);
    m_vendedores = std::move(vendedores);
    // Only the list that matches the type sets the row count; the other list is stored but never
    // shown.
    m_ordem.resize(m_tipo == TipoRanking::Clientes ? m_clientes.size() : m_vendedores.size());
    // The identity order makes displayed row n the stored row n, which is the ranking order.
    std::iota(m_ordem.begin(), m_ordem.end(), std::size_t{0});
    endResetModel();
}

void ModeloRanking::Limpa() {
    // Clearing goes through Define, so views get the same reset.
    Define({}, {});
}

// Each column sorts ascending, and column 0 or any unknown column restores the stored order. For
// example, a seller list sorted by column 2 puts the smallest total first.
void ModeloRanking::Ordena(int coluna) {
    // With no rows there is nothing to sort, and no reset is signalled.
    if (m_ordem.empty())
        return;
    beginResetModel();
    const auto& c = m_clientes;
    const auto& v = m_vendedores;
    const bool clientes = m_tipo == TipoRanking::Clientes;
    switch (coluna) {
    case 1:
        if (clientes)
            OrdenaPor(m_ordem, [&](std::size_t i) -> const std::string& { return c[i].CLIENTE; });
        else
            OrdenaPor(m_ordem, [&](std::size_t i) -> const std::string& { return v[i].VENDEDOR; });
        break;
    case 2:
        OrdenaPor(m_ordem, [&](std::size_t i) { return clientes ? c[i].TOTAL : v[i].TOTAL; });
        break;
    case 3:
        OrdenaPor(m_ordem, [&](std::size_t i) { return clientes ? c[i].PEDIDOS : v[i].PEDIDOS; });
        break;
    case 4:
        // Customers have no column 4, so for them it falls to the default and restores the stored
        // order.
        if (!clientes) {
            OrdenaPor(m_ordem, [&](std::size_t i) { return v[i].CLIENTES; });
            break;
        }
        [[fallthrough]];
    default:
        std::sort(m_ordem.begin(), m_ordem.end());
    }
    endResetModel();
}

const LinhaRankingCliente& ModeloRanking::Cliente(int linha) const {
    // `linha` is a displayed row, from 0 to rowCount() - 1, and is mapped through m_ordem to the
    // stored row.
    return m_clientes[m_ordem[static_cast<std::size_t>(linha)]];
}

const LinhaRankingVendedor& ModeloRanking::Vendedor(int linha) const {
    return m_vendedores[m_ordem[static_cast<std::size_t>(linha)]];
}

std::vector<LinhaRankingCliente> ModeloRanking::ClientesMostrados() const {
    std::vector<LinhaRankingCliente> linhas;
    if (m_tipo == TipoRanking::Clientes)
        for (std::size_t i : m_ordem)
            linhas.push_back(m_clientes[i]);
    return linhas;
}

std::vector<LinhaRankingVendedor> ModeloRanking::VendedoresMostrados() const {
    std::vector<LinhaRankingVendedor> linhas;
    if (m_tipo == TipoRanking::Vendedores)
        for (std::size_t i : m_ordem)
            linhas.push_back(m_vendedores[i]);
    return linhas;
}

int ModeloRanking::rowCount(const QModelIndex& pai) const {
    // The table is flat, so child indexes have no rows.
    return pai.isValid() ? 0 : static_cast<int>(m_ordem.size());
}

int ModeloRanking::columnCount(const QModelIndex& pai) const {
    // Customers show position, customer, total and sales; sellers add the count of distinct
    // customers.
    return pai.isValid() ? 0 : (m_tipo == TipoRanking::Clientes ? 4 : 5);
}

QVariant ModeloRanking::data(const QModelIndex& indice, int papel) const {
    // Invalid or out-of-range rows give an empty QVariant.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const int coluna = indice.column();
    if (papel == Qt::TextAlignmentRole)
        return static_cast<int>((coluna == 1 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole)
        return {};
    if (coluna == 0)
        return Q(Posicao(static_cast<std::size_t>(indice.row())));
    if (m_tipo == TipoRanking::Clientes) {
        const LinhaRankingCliente& l = Cliente(indice.row());
        switch (coluna) {
        case 1:
            return Q(l.CLIENTE);
        case 2:
            return Q(FormataBR(l.TOTAL));
        default:
            // Column 3, the customer's sales count.
            return QString::number(l.PEDIDOS);
        }
    }
    const LinhaRankingVendedor& l = Vendedor(indice.row());
    switch (coluna) {
    case 1:
        return Q(l.VENDEDOR);
    case 2:
        return Q(FormataBR(l.TOTAL));
    case 3:
        return QString::number(l.PEDIDOS);
    default:
        return QString::number(l.CLIENTES);
    }
}

QVariant ModeloRanking::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Vertical headers and other roles fall back to the base class.
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return QAbstractTableModel::headerData(secao, orientacao, papel);
    switch (secao) {
    case 0:
        return QStringLiteral("Posição");
    case 1:
        return m_tipo == TipoRanking::Clientes ? QStringLiteral("Cliente") : QStringLiteral("Vendedor");
    case 2:
        return QStringLiteral("Total");
    case 3:
        return QStringLiteral("Pedidos");
    default:
        // Section 4 exists only in the seller layout, as the distinct customers column.
        return QStringLiteral("Clientes");
    }
}

} // namespace sisrep
