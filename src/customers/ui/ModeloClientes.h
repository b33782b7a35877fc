#pragma once

#include "common/ui/ModeloEmPaginas.h"
#include "customers/ConsultaClientes.h"

#include <functional>
#include <vector>

namespace sisrep {

/// @brief The customer search's result list: its columns, money formats, cell colours and the
/// sorting by a column title. A search's rows arrive page by page (ui::ModeloEmPaginas).
class ModeloClientes : public ui::ModeloEmPaginas<LinhaCliente> {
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

    using ModeloEmPaginas::ModeloEmPaginas;

    void DefineLinhas(std::vector<LinhaCliente> linhas);
    /// `ultimaCompra`: the rows come newest purchase first (the days filter); the next click on
    /// "Última Compra" turns them oldest first.
    void IniciaCarga(bool ultimaCompra);
    /// A click on a column title: ascending by the column over the whole result; "Última Compra"
    /// toggles between newest first (no purchase last) and oldest first.
    void OrdenaPorTitulo(int coluna);

    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    /// Reorders the whole result with `ordena` over its rows.
    void Reordena(const std::function<void(std::vector<LinhaCliente>&)>& ordena);

    bool m_ultimaCompraDescendente = false;
};

} // namespace sisrep
