/*
 * Table model behind the quick look-up pop-up, whose rows live in m_linhas; Linha hands one row
 * back by its index so the pop-up can read the code that was chosen.
 */
#pragma once

#include "customers/BuscaCadastro.h"

#include <QAbstractTableModel>

#include <vector>

namespace sisrep {

/// @brief Code and name rows of a quick look-up, held as plain text.
class ModeloBuscaCadastro : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    void DefineLinhas(std::vector<LinhaBusca> linhas);
    // std::vector::at throws std::out_of_range for an index past the end, and a negative index
    // becomes a huge size_t through the cast, so it throws too.
    const LinhaBusca& Linha(int indice) const { return m_linhas.at(static_cast<std::size_t>(indice)); }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

private:
    std::vector<LinhaBusca> m_linhas;
};

} // namespace sisrep
