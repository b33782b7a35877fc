/*
 * Ten-column view of the order query. Its rows come page by page from `ModeloEmPaginas`, which
 * owns them and provides `rowCount` and `Linha`. Each column maps to one field of `LinhaPedido`
 * and is shown as plain text, with the two numbers and the value aligned right.
 */
#include "orders/ui/ModeloPedidos.h"

#include "common/Formatacao.h"

namespace sisrep {

namespace {

// Must agree with the `kTitulos` entries and the `data` switch cases 0 to 9.
constexpr int kColunas = 10;

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

} // namespace

int ModeloPedidos::columnCount(const QModelIndex& pai) const {
    return pai.isValid() ? 0 : kColunas;
}

QVariant ModeloPedidos::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= rowCount())
        return {};
    const LinhaPedido& p = Linha(indice.row());
    const int coluna = indice.column();
    if (papel == Qt::TextAlignmentRole)
        return QVariant::fromValue(
            (coluna == 0 || coluna == 1 || coluna == 6 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    if (papel != Qt::DisplayRole)
        return {};
    switch (coluna) {
    case 0:
        return QString::number(p.IDPEDIDO);
    case 1:
        // A number of zero or less shows as an empty cell.
        return p.NUMERO > 0 ? QString::number(p.NUMERO) : QString();
    case 2:
        return Texto(p.STATUS_PEDIDO);
    case 3:
        return Texto(p.DATAPEDIDO);
    case 4:
        return Texto(p.Cliente);
    case 5:
        return Texto(p.DATA_ALTERACAO);
    case 6:
        return Texto(FormataBR(p.VALOR));
    case 7:
        return Texto(p.EMAIL_ENVIADO);
    case 8:
        return Texto(p.DATA_ENVIO);
    case 9:
        return Texto(p.Transportadora);
    default:
        return {};
    }
}

QVariant ModeloPedidos::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return ModeloEmPaginas::headerData(secao, orientacao, papel);
    static const char* const kTitulos[kColunas] = {
        "Número Pedido",    "Número Interno", "Status",       "Data Cadastro", "Cliente",
        "Última Alteração", "Valor R$",       "E-mail envio", "Data E-mail",   "Transportadora"};
    return secao >= 0 && secao < kColunas ? QVariant(QString::fromUtf8(kTitulos[secao])) : QVariant();
}

} // namespace sisrep
