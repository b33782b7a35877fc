#pragma once

#include "reports/FormatoColuna.h"
#include "reports/RegistroRelatorio.h"

#include <QString>
#include <QVariant>

#include <functional>

namespace sisrep {

/// What a column adds up in group footers and in the report's totals row.
enum class Totalizacao { Nenhuma, Soma, Contagem };

/// @brief One column of a report: caption, source, relative width, alignment, format and total.
///
/// Widths are proportions of the printable width, so every report fits the page width in either
/// orientation. The value comes from `campo`, or from `calculo` when set (computed columns).
struct ColunaRelatorio {
    QString titulo;
    QString campo;
    double largura = 1;
    Qt::Alignment alinhamento = Qt::AlignLeft;
    FormatoColuna formato;
    /// Long text wraps and the row grows instead of being cut ("memo" columns).
    bool quebraLinha = false;
    Totalizacao totalizacao = Totalizacao::Nenhuma;
    std::function<QVariant(const RegistroRelatorio&)> calculo;

    static ColunaRelatorio Texto(QString titulo, QString campo, double largura);
    /// Right-aligned number with `decimais` decimals and thousands separators.
    static ColunaRelatorio Valor(QString titulo, QString campo, double largura, int decimais = 2);
    /// Right-aligned whole number, no separators ("#0").
    static ColunaRelatorio Inteiro(QString titulo, QString campo, double largura);

    ColunaRelatorio& Soma() {
        totalizacao = Totalizacao::Soma;
        return *this;
    }
    ColunaRelatorio& Contagem() {
        totalizacao = Totalizacao::Contagem;
        return *this;
    }
    ColunaRelatorio& Quebra() {
        quebraLinha = true;
        return *this;
    }
    ColunaRelatorio& Alinha(Qt::Alignment a) {
        alinhamento = a;
        return *this;
    }
    ColunaRelatorio& Calcula(std::function<QVariant(const RegistroRelatorio&)> f) {
        calculo = std::move(f);
        return *this;
    }

    /// The column's value for one row.
    QVariant ValorDe(const RegistroRelatorio& registro) const;
    /// The text printed for a total of this column (counts as whole numbers).
    QString FormataTotal(const QVariant& total) const;
};

} // namespace sisrep
