/*
 * Implements the customer result model on top of the paged base ModeloEmPaginas, covering cell
 * text, alignment and colours per column and the sorting by a title click. Every sort goes through
 * Reordena, which calls MostraTodas and then, inside one model reset, moves the shown rows into a
 * vector, sorts them and moves them back. The views therefore rebuild once per click.
 * m_ultimaCompraDescendente holds the direction of the next "Última Compra" sort: DefineLinhas
 * clears it and IniciaCarga sets it from how the load was ordered.
 */
#include "customers/ui/ModeloClientes.h"

#include "common/Formatacao.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <deque>
#include <iterator>
#include <variant>

namespace sisrep {

namespace {

// Background of the open-documents cell when none of them is overdue.
const QColor kVerdeClaro(206, 255, 206);

QString Texto(const std::string& texto) {
    return QString::fromStdString(texto);
}

// Every money column shows its value as FormataBR text.
QString Dinheiro(double valor) {
    return Texto(FormataBR(valor));
}

// Builds a fresh bold font on each call, for the highlighted cells only.
QFont Negrito() {
    QFont fonte;
    fonte.setBold(true);
    return fonte;
}

} // namespace

void ModeloClientes::DefineLinhas(std::vector<LinhaCliente> linhas) {
    ModeloEmPaginas::DefineLinhas(std::move(linhas));
    // Clearing the flag makes the next "Última Compra" click pass false to OrdenaUltimaCompra and
    // the one after it pass true, alternating from there.
    m_ultimaCompraDescendente = false;
}

void ModeloClientes::IniciaCarga(bool ultimaCompra) {
    ModeloEmPaginas::IniciaCarga();
    m_ultimaCompraDescendente = ultimaCompra;
}

void ModeloClientes::Reordena(const std::function<void(std::vector<LinhaCliente>&)>& ordena) {
    // MostraTodas runs before beginResetModel, so any rows it adds are in place before they are
    // moved out and sorted.
    MostraTodas();
    beginResetModel();
    std::deque<LinhaCliente>& mostradas = LinhasMostradas();
    // Between these moves the deque holds moved-from rows. That is why both moves sit between
    // beginResetModel and endResetModel, so no view reads the rows while they are empty.
    std::vector<LinhaCliente> linhas(std::make_move_iterator(mostradas.begin()),
                                     std::make_move_iterator(mostradas.end()));
    ordena(linhas);
    mostradas.assign(std::make_move_iterator(linhas.begin()), std::make_move_iterator(linhas.end()));
    endResetModel();
}

void ModeloClientes::OrdenaPorTitulo(int coluna) {
    if (coluna == UltimaCompra) {
        // The current flag gives this click's direction and is flipped afterwards. For example,
        // after IniciaCarga(true) the first click passes true and leaves the flag false, so the
        // second click passes false.
        const bool ascendente = m_ultimaCompraDescendente;
        Reordena([ascendente](std::vector<LinhaCliente>& linhas) {
            sisrep::OrdenaUltimaCompra(linhas, ascendente);
        });
        m_ultimaCompraDescendente = !m_ultimaCompraDescendente;
        return;
    }
    // Sort key for each column. Numeric columns give a double (DOCUMENTOS is converted) and text
    // columns give a std::string. Within one column every key holds the same alternative, so the
    // variant compares the values themselves. Any column not listed, Email included, sorts by
    // EMAIL.
    const auto chave = [coluna](const LinhaCliente& l) -> std::variant<double, std::string> {
        switch (coluna) {
        case Codigo:
            return l.CODIGO;
        case Razao:
            return l.RAZAO;
        case EmAberto:
            return static_cast<double>(l.DOCUMENTOS);
        case ValorEmAberto:
            return l.TOTALABERTO;
        case LimiteTotal:
            return l.LIMITE;
        case LimiteDisponivel:
            return l.DISPONIVEL;
        case Valor:
            return l.VALOR;
        case Cidade:
            return l.CIDADE;
        case Fone:
            return l.TELEFONE1;
        case UF:
            return l.ESTADO;
        default:
            return l.EMAIL;
        }
    };
    Reordena([&chave](std::vector<LinhaCliente>& linhas) {
        // stable_sort keeps rows with equal keys in their previous order, so a click on one column
        // after another leaves the earlier column as the tie-breaker. These columns always sort
        // ascending, with no toggle.
        std::stable_sort(
            linhas.begin(), linhas.end(),
            [&chave](const LinhaCliente& a, const LinhaCliente& b) { return chave(a) < chave(b); });
    });
}

int ModeloClientes::columnCount(const QModelIndex& pai) const {
    // Flat table: a valid parent has no child columns.
    return pai.isValid() ? 0 : TotalColunas;
}

QVariant ModeloClientes::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid())
        return {};
    const LinhaCliente& l = Linha(indice.row());
    const int coluna = indice.column();
    if (papel == Qt::DisplayRole) {
        switch (coluna) {
        case Codigo:
            return Texto(l.CODIGO);
        case Razao:
            return Texto(l.RAZAO);
        case EmAberto:
            // The document count stays an int rather than text, so the view shows it as a number.
            return l.DOCUMENTOS;
        case ValorEmAberto:
            return Dinheiro(l.TOTALABERTO);
        case LimiteTotal:
            return Dinheiro(l.LIMITE);
        case LimiteDisponivel:
            return Dinheiro(l.DISPONIVEL);
        case UltimaCompra:
            return Texto(l.ULTIMACOMPRA);
        case Valor:
            return Dinheiro(l.VALOR);
        case Cidade:
            return Texto(l.CIDADE);
        case Fone:
            return Texto(l.TELEFONE1);
        case UF:
            return Texto(l.ESTADO);
        case Email:
            return Texto(l.EMAIL);
        default:
            return {};
        }
    }
    // By the enum's order, this range covers EmAberto through LimiteDisponivel; together with
    // Valor these are right-aligned. "Última Compra", which lies between them, keeps the default
    // alignment.
    if (papel == Qt::TextAlignmentRole && coluna >= EmAberto && coluna <= LimiteDisponivel)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (papel == Qt::TextAlignmentRole && coluna == Valor)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    // Open documents: red when one is overdue, light green when none is yet; a rating "N" marks the code.
    const bool marcaAberto = coluna == EmAberto && l.DOCUMENTOS > 0;
    // The rating must equal "N" exactly; any other value, empty included, leaves the code cell
    // unmarked.
    const bool marcaConceito = coluna == Codigo && l.CONCEITO == "N";
    if (!marcaAberto && !marcaConceito)
        return {};
    // The code cell marked by its rating is always red with white text. For example, an EmAberto
    // cell with 3 documents and 0 overdue is light green with black text, and with 1 overdue it
    // turns red with white text. Both marks can never apply to the same cell, since they are on
    // different columns.
    const bool vermelho = marcaConceito || l.ATRASADOS > 0;
    switch (papel) {
    case Qt::FontRole:
        return Negrito();
    case Qt::BackgroundRole:
        return QBrush(vermelho ? QColor(Qt::red) : kVerdeClaro);
    case Qt::ForegroundRole:
        return QBrush(vermelho ? QColor(Qt::white) : QColor(Qt::black));
    default:
        return {};
    }
}

QVariant ModeloClientes::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    // The titles follow the Coluna enum's order, so a change to the enum needs the same change
    // here.
    static const char* const kTitulos[] = {"Código",
                                           "Razão",
                                           "Em Aberto",
                                           "Valor em Aberto",
                                           "Limite Total",
                                           "Limite Disponível",
                                           "Última Compra",
                                           "Valor",
                                           "Cidade",
                                           "Fone",
                                           "UF",
                                           "E-mail"};
    // A section outside 0..TotalColunas-1 gets an empty QVariant. The titles are UTF-8 literals,
    // hence fromUtf8.
    return secao >= 0 && secao < TotalColunas ? QString::fromUtf8(kTitulos[secao]) : QVariant();
}

} // namespace sisrep
