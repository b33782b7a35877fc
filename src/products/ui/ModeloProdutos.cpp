/*
 * Presents catalogue product rows, which arrive page by page through ModeloEmPaginas, as a
 * read-only Qt table whose columns follow the Coluna enum. Texto formats each cell. data adds a
 * raw sort value under PapelOrdem, plus alignment and colours. DefineDestaques marks the codes to
 * highlight and repaints the code column. QuantidadeTexto drops needless decimals from quantities.
 */
#include "products/ui/ModeloProdutos.h"

#include "common/Formatacao.h"
#include "products/ListaProdutos.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QStyle>

#include <cmath>

namespace sisrep {

namespace {

QString Q(const std::string& texto) {
    return QString::fromStdString(texto);
}
QString Preco(double valor) {
    return Q(PrecoCatalogo(valor));
}

bool EstoqueEmVermelho(const LinhaProduto& l) {
    // A product is red when its stock is zero or below, or when it is not released ("N").
    return l.ESTOQUE <= 0 || l.LIBERADO == "N";
}

} // namespace

QString QuantidadeTexto(double valor) {
    // Takes the first scale from 0 to 3 decimals at which the value is whole within 1e-9. For 12,
    // scale 1 already works, so 0 decimals. For 2.5, scale 1 gives 2.5 and scale 10 gives 25, so 1
    // decimal. Values needing more than 3 decimals fall through to 4.
    for (int decimais = 0; decimais < 4; ++decimais) {
        const double escala = std::pow(10.0, decimais);
        if (std::abs(std::round(valor * escala) - valor * escala) < 1e-9)
            return Q(FormataValor(decimais, true, false, valor));
    }
    return Q(FormataValor(4, true, false, valor));
}

// `m_similar` only changes the title of the code column.
ModeloProdutos::ModeloProdutos(bool similar, QObject* pai) : ModeloEmPaginas(pai), m_similar(similar) {}

int ModeloProdutos::columnCount(const QModelIndex& pai) const {
    // The table is flat, so a valid parent has no columns.
    return pai.isValid() ? 0 : QuantidadeColunas;
}

QString ModeloProdutos::Texto(const LinhaProduto& l, int coluna) {
    // NEGOCIADO, and any number outside the enum, falls to the default and gives an empty text.
    switch (coluna) {
    case CODIGO:
        return Q(l.CODIGO);
    case DESCRICAO_RESUMIDA:
        return Q(l.DESCRICAO_RESUMIDA);
    case EMBALAGEM:
        return QuantidadeTexto(l.EMBALAGEM);
    case UNIDADE:
        return Q(l.UNIDADE);
    case InfEstoque:
        return Q(l.InfEstoque);
    case Liquido:
        return Preco(l.Liquido);
    case PROMOCAO:
        return Preco(l.PROMOCAO);
    case LiquidoST:
        return Preco(l.LiquidoST);
    case FORNECEDOR:
        return Q(l.FORNECEDOR);
    case IDFORNECEDOR:
        return Q(l.IDFORNECEDOR);
    case GRUPO:
        return Q(l.GRUPO);
    case PAGINA:
        return Q(l.PAGINA);
    case MONTADORA:
        return Q(l.MONTADORA);
    case ORIGINAL:
        return Q(l.ORIGINAL);
    case DATA_LANCAMENTO:
        return Q(l.DATA_LANCAMENTO);
    case CODPRODCLIN:
        return Q(l.CODPRODCLIN);
    case LiquidoPromocao:
        return Preco(l.LiquidoPromocao);
    case PREVISAOENTREGA:
        return Q(l.PREVISAOENTREGA);
    default:
        return {};
    }
}

void ModeloProdutos::DefineDestaques(std::set<std::string> codigos) {
    // Only the code column is signalled, across every row, since highlighting touches no other
    // cell. An empty model emits nothing.
    m_destaques = std::move(codigos);
    if (rowCount() > 0)
        emit dataChanged(index(0, CODIGO), index(rowCount() - 1, CODIGO));
}

bool ModeloProdutos::Destacado(const LinhaProduto& linha, int coluna) const {
    // The emptiness test skips the set lookup when nothing is highlighted.
    return coluna == CODIGO && !m_destaques.empty() && m_destaques.count(linha.CODIGO) > 0;
}

QVariant ModeloProdutos::data(const QModelIndex& indice, int papel) const {
    // Only the row is checked; a column outside the enum reaches each switch's default and gets an
    // empty value.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const LinhaProduto& l = Linha(indice.row());
    const int coluna = indice.column();
    switch (papel) {
    case Qt::DisplayRole:
        // NEGOCIADO shows no text, only the icon given under DecorationRole.
        return coluna == NEGOCIADO ? QVariant() : QVariant(Texto(l, coluna));
    // Numeric columns return numbers so they sort by value. Stock sorts by the ESTOQUE quantity,
    // not its shown text. The launch date sorts by DATA_LANCAMENTO_BUSCA. Every other column sorts
    // by its shown text.
    case PapelOrdem:
        switch (coluna) {
        case EMBALAGEM:
            return l.EMBALAGEM;
        case InfEstoque:
            return l.ESTOQUE;
        case Liquido:
            return l.Liquido;
        case PROMOCAO:
            return l.PROMOCAO;
        case LiquidoST:
            return l.LiquidoST;
        case LiquidoPromocao:
            return l.LiquidoPromocao;
        case DATA_LANCAMENTO:
            return Q(l.DATA_LANCAMENTO_BUSCA);
        case NEGOCIADO:
            return Q(l.NEGOCIADO);
        default:
            return Texto(l, coluna);
        }
    case Qt::TextAlignmentRole:
        if (coluna == EMBALAGEM || coluna == Liquido || coluna == PROMOCAO || coluna == LiquidoST ||
            coluna == LiquidoPromocao)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        if (coluna == NEGOCIADO)
            return QVariant(Qt::AlignHCenter | Qt::AlignTop);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    // The three cases fall on different columns (code, stock, price with taxes), so at most one
    // applies to a cell.
    case Qt::BackgroundRole:
        if (Destacado(l, coluna))
            return QBrush(QColor(0, 128, 0));
        if (coluna == InfEstoque && EstoqueEmVermelho(l))
            return QBrush(QColor(Qt::red));
        if (coluna == LiquidoST && l.PROMOCAO > 0)
            return QBrush(QColor(0, 128, 0));
        return {};
    case Qt::ForegroundRole:
        // Foreground and font repeat the background's three conditions, so every coloured cell
        // gets white bold text.
        if (Destacado(l, coluna) || (coluna == InfEstoque && EstoqueEmVermelho(l)) ||
            (coluna == LiquidoST && l.PROMOCAO > 0))
            return QBrush(QColor(Qt::white));
        return {};
    case Qt::FontRole:
        if (Destacado(l, coluna) || (coluna == InfEstoque && EstoqueEmVermelho(l)) ||
            (coluna == LiquidoST && l.PROMOCAO > 0)) {
            QFont fonte;
            fonte.setBold(true);
            return fonte;
        }
        return {};
    case Qt::DecorationRole:
        // The check-mark icon appears only for a negotiated product ("S").
        if (coluna == NEGOCIADO && l.NEGOCIADO == "S")
            return QApplication::style()->standardIcon(QStyle::SP_DialogApplyButton);
        return {};
    default:
        return {};
    }
}

QVariant ModeloProdutos::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    // Vertical headers and other roles are left to ModeloEmPaginas.
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return ModeloEmPaginas::headerData(secao, orientacao, papel);
    switch (secao) {
    case CODIGO:
        return m_similar ? QStringLiteral("Código Similar") : QStringLiteral("Código");
    case DESCRICAO_RESUMIDA:
        return QStringLiteral("Descrição");
    case EMBALAGEM:
        return QStringLiteral("Emb");
    case UNIDADE:
        return QStringLiteral("Unid");
    case InfEstoque:
        return QStringLiteral("Estoque");
    case Liquido:
        return QStringLiteral("Preço Líq");
    case PROMOCAO:
        return QStringLiteral("Promoção Bruta");
    case LiquidoST:
        return QStringLiteral("Com Imposto");
    case FORNECEDOR:
        return QStringLiteral("Fornecedor");
    case IDFORNECEDOR:
        return QStringLiteral("Cod. Prod. Fornecedor");
    case GRUPO:
        return QStringLiteral("Grupo");
    case PAGINA:
        return QStringLiteral("Pág. Catálogo");
    case MONTADORA:
        return QStringLiteral("Montadora");
    case ORIGINAL:
        return QStringLiteral("Referência");
    case DATA_LANCAMENTO:
        return QStringLiteral("Lançamento");
    case CODPRODCLIN:
        return QStringLiteral("Cód. Cliente");
    case LiquidoPromocao:
        return QStringLiteral("Promoção");
    case PREVISAOENTREGA:
        return QStringLiteral("Prev. Entrega");
    case NEGOCIADO:
        // The title is a single space because the column holds only an icon.
        return QStringLiteral(" ");
    default:
        return {};
    }
}

} // namespace sisrep
