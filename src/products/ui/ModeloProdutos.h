#pragma once

#include "products/LinhaProduto.h"

#include <QAbstractTableModel>

#include <deque>
#include <set>
#include <string>
#include <vector>

namespace sisrep {

/// @brief The catalogue's result rows (and its similar products) as a read-only table: the grid
/// columns in display order, prices in "##,####0.0000", the stock cell red and the price with taxes
/// green where the catalogue marks them, and a sort value per cell (stock sorts by quantity, the
/// launch date by its sortable text).
///
/// A search's rows arrive block by block from its worker (IniciaCarga, AcrescentaLinhas,
/// ConcluiCarga): the first page is shown at once, the others as the grid scrolls to them
/// (canFetchMore/fetchMore), so a broad result costs the UI thread only the rows it shows.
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
    /// Rows shown per fetchMore: a few screenfuls.
    static constexpr int kLinhasPorPagina = 100;

    /// `similar`: the code column is titled "Código Similar".
    explicit ModeloProdutos(bool similar, QObject* pai = nullptr);

    /// Every row at once (the similar products).
    void DefineLinhas(std::vector<LinhaProduto> linhas);
    /// Starts an empty result whose rows arrive through AcrescentaLinhas.
    void IniciaCarga();
    /// The next rows of the result, in its order: shown at once up to the first page, or when the
    /// grid asked for rows none had arrived for, or after MostraTodas; the others wait for fetchMore.
    void AcrescentaLinhas(std::vector<LinhaProduto> linhas);
    /// Every row of the result has arrived.
    void ConcluiCarga();
    bool CargaConcluida() const { return m_concluida; }
    /// Rows arrived so far, shown or waiting.
    int LinhasRecebidas() const { return static_cast<int>(m_linhas.size() + m_pendentes.size()); }
    /// Shows every row arrived, and each later one as it arrives: a sort, Ctrl+End and the lists
    /// need the whole result.
    void MostraTodas();
    /// Codes whose code cell is drawn white bold on green (the products already in the order the
    /// lookup adds to); the cells repaint.
    void DefineDestaques(std::set<std::string> codigos);
    void Limpa() { DefineLinhas({}); }
    const LinhaProduto& Linha(int indice) const { return m_linhas.at(static_cast<std::size_t>(indice)); }

    bool canFetchMore(const QModelIndex& pai) const override;
    void fetchMore(const QModelIndex& pai) override;
    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override;
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    /// The text a column shows for a row.
    static QString Texto(const LinhaProduto& linha, int coluna);

private:
    bool Destacado(const LinhaProduto& linha, int coluna) const;

    void MostraPendentes(std::size_t quantas);

    bool m_similar;
    // Deques: a row keeps its address while others are appended, and a growing result is never
    // moved as a whole on the UI thread.
    std::deque<LinhaProduto> m_linhas;    ///< rows shown
    std::deque<LinhaProduto> m_pendentes; ///< rows arrived, not shown yet
    bool m_concluida = true;
    bool m_querMais = false; ///< the grid asked for rows before they arrived
    bool m_mostraTodas = false;
    bool m_inserindo = false;
    std::set<std::string> m_destaques;
};

/// A quantity without needless decimals: "12", "2,5".
QString QuantidadeTexto(double valor);

} // namespace sisrep
