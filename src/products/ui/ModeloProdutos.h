#pragma once

#include "common/ui/ModeloEmPaginas.h"
#include "products/LinhaProduto.h"

#include <set>
#include <string>
#include <vector>

namespace sisrep {

/// @brief The catalogue's result rows (and its similar products) as a read-only table: the grid
/// columns in display order, prices in "##,####0.0000", the stock cell red and the price with taxes
/// green where the catalogue marks them, and a sort value per cell (stock sorts by quantity, the
/// launch date by its sortable text). A search's rows arrive page by page (ui::ModeloEmPaginas).
class ModeloProdutos : public ui::ModeloEmPaginas<LinhaProduto> {
    Q_OBJECT
public:
    enum Coluna {
        CODIGO,
        DESCRICAO_RESUMIDA,
        EMBALAGEM,
        UNIDADE,
        InfEstoque,
        Liquido,
        PROMOCAO,
        LiquidoST,
        FORNECEDOR,
        IDFORNECEDOR,
        GRUPO,
        PAGINA,
        MONTADORA,
        ORIGINAL,
        DATA_LANCAMENTO,
        CODPRODCLIN,
        LiquidoPromocao,
        PREVISAOENTREGA,
        NEGOCIADO,
        QuantidadeColunas
    };
    /// The raw value a column sorts by.
    static constexpr int PapelOrdem = Qt::UserRole + 1;

    /// `similar`: the code column is titled "Código Similar".
    explicit ModeloProdutos(bool similar, QObject* pai = nullptr);

    /// Codes whose code cell is drawn white bold on green (the products already in the order the
    /// lookup adds to); the cells repaint.
    void DefineDestaques(std::set<std::string> codigos);

    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    /// The text a column shows for a row.
    static QString Texto(const LinhaProduto& linha, int coluna);

private:
    bool Destacado(const LinhaProduto& linha, int coluna) const;

    bool m_similar;
    std::set<std::string> m_destaques;
};

/// A quantity without needless decimals: "12", "2,5".
QString QuantidadeTexto(double valor);

} // namespace sisrep
