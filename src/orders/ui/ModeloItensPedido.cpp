/*
 * Table model over a vector of order items, where each row is one `LinhaItemPedido`.
 * `DefineLinhas` replaces every row at once. The static `Valor` produces a cell's content without
 * needing a model: Brazilian-formatted text for display, or the raw number for `Qt::UserRole`.
 * `data` delegates to `Valor` and adds right alignment for numbers, colours for the promotion cell
 * and bold for negotiated products.
 */
#include "orders/ui/ModeloItensPedido.h"

#include "common/Formatacao.h"

#include <QBrush>
#include <QColor>
#include <QFont>

namespace sisrep {

namespace {

// Formats `valor` with a fixed number of decimals in Brazilian style through `FormataBR`.
QString BR(double valor, int decimais) {
    return QString::fromStdString(FormataBR(valor, decimais));
}

} // namespace

void ModeloItensPedido::DefineLinhas(std::vector<LinhaItemPedido> linhas) {
    // A full reset tells attached views to discard every old row and index before the new vector
    // takes over.
    beginResetModel();
    m_linhas = std::move(linhas);
    endResetModel();
}

int ModeloItensPedido::LinhaDoProduto(const QString& codigo) const {
    // The searched code is trimmed, but stored codes are compared exactly; the first matching row
    // wins.
    const std::string procurado = codigo.trimmed().toStdString();
    for (std::size_t i = 0; i < m_linhas.size(); ++i)
        if (m_linhas[i].CODIGOPRODUTO == procurado)
            return static_cast<int>(i);
    return -1;
}

int ModeloItensPedido::rowCount(const QModelIndex& pai) const {
    // A flat table: only the invisible root has rows.
    return pai.isValid() ? 0 : static_cast<int>(m_linhas.size());
}

int ModeloItensPedido::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : Quantas;
}

// Quantities and totals use 2 decimals and unit prices use 4, so a unit price of 1.5 displays with
// four places while its total displays with two.
QVariant ModeloItensPedido::Valor(const LinhaItemPedido& l, int coluna, int papel) {
    if (papel == Qt::DisplayRole) {
        switch (coluna) {
        case Item:
            return QString::number(l.NUMEROITEM);
        case Codigo:
            return QString::fromStdString(l.CODIGOPRODUTO);
        case Descricao:
            return QString::fromStdString(l.DESCRICAO);
        case Quantidade:
            return BR(l.QUANTIDADE, 2);
        case Unitario:
            return BR(l.VALORUNITARIO, 4);
        case Descontos:
            return QString::fromStdString(l.Descontos);
        case Liquido:
            return BR(l.VALORLIQUIDO, 4);
        case Total:
            return BR(l.ValorTotal, 2);
        case UnitarioST:
            return BR(l.UnitarioST, 4);
        case TotalST:
            return BR(l.TotalST, 2);
        case Promocao:
            // The promotion column is empty text for items that are not on promotion.
            return l.EstaEmPromocao ? QStringLiteral("Sim") : QString();
        case CodigoCliente:
            return QString::fromStdString(l.CODPRODCLIN);
        case Fornecedor:
            return QString::fromStdString(l.FORNECEDOR);
        case Negociado:
            return QString::fromStdString(l.NEGOCIADO);
        default:
            return {};
        }
    }
    if (papel == Qt::UserRole) {
        switch (coluna) {
        case Item:
            return static_cast<qlonglong>(l.NUMEROITEM);
        case Quantidade:
            return l.QUANTIDADE;
        case Unitario:
            return l.VALORUNITARIO;
        case Liquido:
            return l.VALORLIQUIDO;
        case Total:
            return l.ValorTotal;
        case UnitarioST:
            return l.UnitarioST;
        case TotalST:
            return l.TotalST;
        default:
            // Columns without a number, such as the code or description, fall back to their
            // display text, so sorting them compares strings.
            return Valor(l, coluna, Qt::DisplayRole);
        }
    }
    return {};
}

QVariant ModeloItensPedido::data(const QModelIndex& indice, int papel) const {
    // Rows past the end return an empty value instead of reaching `at()` and throwing.
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const LinhaItemPedido& l = Linha(indice.row());
    const int coluna = indice.column();
    if (papel == Qt::DisplayRole || papel == Qt::UserRole)
        return Valor(l, coluna, papel);
    // Relies on the enum order: `Quantidade`, `Unitario`, `Liquido`, `Total`, `UnitarioST` and
    // `TotalST` are right-aligned, while `Descontos`, which lies inside the range, stays left.
    if (papel == Qt::TextAlignmentRole && coluna >= Quantidade && coluna <= TotalST && coluna != Descontos)
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
    // The promotion cell becomes green with white text, and only on items that are on promotion.
    if (papel == Qt::BackgroundRole && coluna == Promocao && l.EstaEmPromocao)
        return QBrush(QColor(0, 128, 64));
    if (papel == Qt::ForegroundRole && coluna == Promocao && l.EstaEmPromocao)
        return QBrush(Qt::white);
    // Items at a price negotiated with the customer stand out in the code column.
    if (papel == Qt::FontRole && coluna == Codigo && l.NEGOCIADO == "S") {
        QFont fonte;
        fonte.setBold(true);
        return fonte;
    }
    return {};
}

QVariant ModeloItensPedido::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    // Indexed by `Coluna`, so the titles must stay in the enum's order and count.
    static const char* const titulos[Quantas] = {
        "Item",      "Código",       "Descrição",  "Quant.",        "Vlr. Unit.",
        "Descontos", "Vlr. Líquido", "Vlr. Total", "Unit. C/ Imp.", "Total C/ Imp.",
        "Promoção",  "Cód. Cliente", "Fornecedor", "Negociado"};
    return secao >= 0 && secao < Quantas ? QString::fromUtf8(titulos[secao]) : QVariant();
}

} // namespace sisrep
