#pragma once

#include "customers/ConsultaClientes.h"

#include <QAbstractTableModel>

#include <vector>

namespace sisrep {

/// @brief The customer search's result list: its columns, money formats, cell colours and the
/// sorting by a column title.
class ModeloClientes : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna {
        Codigo,
        Razao,
        EmAberto,
        ValorEmAberto,
        LimiteTotal,
        LimiteDisponivel,
        UltimaCompra,
        Valor,
        Cidade,
        Fone,
        UF,
        Email,
        TotalColunas
    };

    using QAbstractTableModel::QAbstractTableModel;

    void DefineLinhas(std::vector<LinhaCliente> linhas);
    const std::vector<LinhaCliente>& Linhas() const { return m_linhas; }
    const LinhaCliente& Linha(int indice) const { return m_linhas.at(static_cast<std::size_t>(indice)); }
    /// A click on a column title: ascending by the column; "Última Compra" toggles between newest
    /// first (no purchase last) and oldest first.
    void OrdenaPorTitulo(int coluna);
    /// The days filter's order: newest purchase first.
    void OrdenaUltimaCompra();

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<LinhaCliente> m_linhas;
    bool m_ultimaCompraDescendente = false;
};

} // namespace sisrep
