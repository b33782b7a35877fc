/*
 * Turns report cell values into display text by column type and builds the matching spreadsheet
 * number mask; ValorNumerico is the shared test that decides whether a value is read as a number.
 */
#include "reports/FormatoColuna.h"

#include "common/Formatacao.h"

#include <cmath>

namespace sisrep {

bool ValorNumerico(const QVariant& valor, double* numero) {
    if (!valor.isValid() || valor.isNull())
        return false;
    bool ok = false;
    double lido = 0;
    // Only the integer, floating and string meta types are read; any other type, such as bool or a
    // date, leaves ok false and counts as non-numeric, and infinite or NaN results are rejected
    // below.
    switch (valor.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
        lido = valor.toDouble(&ok);
        break;
    case QMetaType::QString:
        // QString::toDouble reads the C form whatever the locale is.
        lido = valor.toString().trimmed().toDouble(&ok);
        break;
    default:
        break;
    }
    if (!ok || !std::isfinite(lido))
        return false;
    if (numero)
        *numero = lido;
    return true;
}

QString FormatoColuna::Formata(const QVariant& valor) const {
    if (!valor.isValid() || valor.isNull())
        return {};
    if (tipo == Tipo::Texto) {
        // With 15 significant digits, 1234.5 gives "1234,5": a text column gets no thousands
        // separator.
        if (valor.typeId() == QMetaType::Double) {
            // The shortest text that reads back as the same double, with a decimal comma.
            QString texto = QString::number(valor.toDouble(), 'g', 15);
            return texto.replace(QLatin1Char('.'), QLatin1Char(','));
        }
        return valor.toString();
    }
    double numero = 0;
    if (!ValorNumerico(valor, &numero))
        return valor.toString();
    // An Inteiro column uses zero places whatever decimais holds.
    const int casas = tipo == Tipo::Inteiro ? 0 : decimais;
    return QString::fromStdString(FormataValor(casas, milhar, false, numero));
}

std::string FormatoColuna::MascaraXlsx() const {
    if (tipo == Tipo::Texto)
        return "@";
    std::string mascara = milhar ? "#,##0" : "0";
    // Valor(3) gives "#,##0.000"; an Inteiro column keeps "0" or "#,##0" because decimais only
    // counts for Decimal.
    if (tipo == Tipo::Decimal && decimais > 0)
        mascara += "." + std::string(static_cast<std::size_t>(decimais), '0');
    return mascara;
}

} // namespace sisrep
