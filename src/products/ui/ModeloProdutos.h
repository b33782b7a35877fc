#pragma once

#include "products/LinhaProduto.h"

#include <QAbstractTableModel>

#include <set>
#include <string>
#include <vector>

namespace sisrep {

/// @brief The catalogue's result rows (and its similar products) as a read-only table: the grid
/// columns in display order, prices in "##,####0.0000", the stock cell red and the price with taxes
/// green where the catalogue marks them, and a sort value per cell (stock sorts by quantity, the
/// launch date by its sortable text).
class ModeloProdutos : public QAbstractTableModel {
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

    void DefineLinhas(std::vector<LinhaProduto> linhas);
    /// Codes whose code cell is drawn white bold on green (the products already in the order the
    /// lookup adds to); the cells repaint.
    void DefineDestaques(std::set<std::string> codigos);
    void Limpa() { DefineLinhas({}); }
    const LinhaProduto& Linha(int indice) const { return m_linhas.at(static_cast<std::size_t>(indice)); }
    const std::vector<LinhaProduto>& Linhas() const { return m_linhas; }

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    /// The text a column shows for a row.
    static QString Texto(const LinhaProduto& linha, int coluna);

private:
    bool Destacado(const LinhaProduto& linha, int coluna) const;

    bool m_similar;
    std::vector<LinhaProduto> m_linhas;
    std::set<std::string> m_destaques;
};

/// A quantity without needless decimals: "12", "2,5".
QString QuantidadeTexto(double valor);

} // namespace sisrep
