/*
 * Texto sets the common fields, and Valor and Inteiro build on it, adding right alignment and a
 * number format. ValorDe picks the source of a row's value, and FormataTotal decides how a total
 * prints.
 */
#include "reports/ColunaRelatorio.h"

namespace sisrep {

ColunaRelatorio ColunaRelatorio::Texto(QString titulo, QString campo, double largura) {
    ColunaRelatorio coluna;
    coluna.titulo = std::move(titulo);
    coluna.campo = std::move(campo);
    coluna.largura = largura;
    return coluna;
}

ColunaRelatorio ColunaRelatorio::Valor(QString titulo, QString campo, double largura, int decimais) {
    ColunaRelatorio coluna = Texto(std::move(titulo), std::move(campo), largura);
    coluna.alinhamento = Qt::AlignRight;
    coluna.formato = FormatoColuna::Valor(decimais);
    return coluna;
}

ColunaRelatorio ColunaRelatorio::Inteiro(QString titulo, QString campo, double largura) {
    ColunaRelatorio coluna = Texto(std::move(titulo), std::move(campo), largura);
    coluna.alinhamento = Qt::AlignRight;
    coluna.formato = FormatoColuna::Inteiro();
    return coluna;
}

QVariant ColunaRelatorio::ValorDe(const RegistroRelatorio& registro) const {
    // A computed column ignores `campo`, even when one is set.
    if (calculo)
        return calculo(registro);
    return registro.Valor(campo);
}

QString ColunaRelatorio::FormataTotal(const QVariant& total) const {
    // Counts always print as whole numbers: three rows counted in a two-decimal Valor column print
    // "3", not "3,00".
    if (totalizacao == Totalizacao::Contagem)
        return FormatoColuna::Inteiro().Formata(total);
    return formato.Formata(total);
}

} // namespace sisrep
