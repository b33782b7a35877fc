/*
 * A two-column list model over LinhaBusca rows, with the code first and the name second.
 * DefineLinhas replaces the whole list at once.
 */
#include "customers/ui/ModeloBuscaCadastro.h"

namespace sisrep {

void ModeloBuscaCadastro::DefineLinhas(std::vector<LinhaBusca> linhas) {
    // Resetting around the swap makes attached views drop their indexes and reread every row.
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

int ModeloBuscaCadastro::rowCount(const QModelIndex& pai) const {
    // A flat table: a valid parent has no children.
    return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int ModeloBuscaCadastro::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : 2;
}

QVariant ModeloBuscaCadastro::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || papel != Qt::DisplayRole)
        return {};
    const LinhaBusca& linha = Linha(indice.row());
    // Column 0 shows Codigo, and any other column shows Nome.
    return QString::fromStdString(indice.column() == 0 ? linha.Codigo : linha.Nome);
}

QVariant ModeloBuscaCadastro::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    return secao == 0 ? QStringLiteral("Código") : QStringLiteral("Nome");
}

} // namespace sisrep
