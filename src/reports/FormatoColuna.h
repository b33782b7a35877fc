#pragma once

#include <QString>
#include <QVariant>

#include <string>

namespace sisrep {

/// @brief How a report column shows its values: plain text, or a number in the Brazilian form.
///
/// Numbers are formatted with FormataValor, never with the process locale, so a report reads
/// "1.234,56" on every machine; the spreadsheet export keeps them as numbers with `MascaraXlsx`.
struct FormatoColuna {
    enum class Tipo { Texto, Inteiro, Decimal };

    Tipo tipo = Tipo::Texto;
    int decimais = 0;
    bool milhar = true;

    static FormatoColuna Texto() { return {}; }
    /// "#0" (no separators) or "#,##0" with `milhar`.
    static FormatoColuna Inteiro(bool milhar = false) { return {Tipo::Inteiro, 0, milhar}; }
    /// "##,##0.00" for two decimals; `milhar` off gives "0.00".
    static FormatoColuna Valor(int decimais = 2, bool milhar = true) {
        return {Tipo::Decimal, decimais, milhar};
    }

    bool Numerico() const { return tipo != Tipo::Texto; }
    /// Text shown for a value; a null value is blank, text in a numeric column stays as it is.
    QString Formata(const QVariant& valor) const;
    /// Number format of the spreadsheet cell ("#,##0.00", "0", ...).
    std::string MascaraXlsx() const;
};

/// True when the value holds a number (int, double, or text that reads as one in the C form).
bool ValorNumerico(const QVariant& valor, double* numero = nullptr);

} // namespace sisrep
