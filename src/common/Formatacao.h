#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

// Numbers in the Brazilian form ("1.234,56"), produced and read without the process locale.

/// Removes every ".".
std::string RemovePontos(std::string_view texto);
/// Blank text gives 0; otherwise the "." are removed and the number read with a decimal comma.
/// Throws ErroSisrep on text that is not a number.
double TextoParaValor(std::string_view texto);
/// A number written with a decimal comma and nothing else (no thousands dots, as a file of figures
/// holds them); nothing when the trimmed text is not one.
std::optional<double> LeValorDecimal(std::string_view texto);
/// Removes "." and reads an integer; throws ErroSisrep on text that is not one.
long long TextoParaInteiro(std::string_view texto);
/// True when every character of the trimmed text is a digit (empty text is true).
bool SomenteDigitos(std::string_view texto);
/// Keeps only the digits.
std::string ExtraiDigitos(std::string_view texto);

/// The value with `decimais` decimals (R(x, n) rules), decimal comma, and "." every three
/// integer digits when `milhar` is set. With `ponto`, the form for SQL or the server: no
/// thousands separators and "." as the decimal point.
std::string FormataValor(int decimais, bool milhar, bool ponto, double valor);
/// Shorthand for money and quantities on screen: thousands separators and a decimal comma.
inline std::string FormataBR(double valor, int decimais = 2) {
    return FormataValor(decimais, true, false, valor);
}
/// Reformats a number typed as text; see the rules in the implementation. "Erro" when unreadable.
std::string FormataNumero(std::string_view texto, int decimais, bool brancoVazio, bool mantemZeros);

/// Reads a date typed as "d/m/yy" or "dd/mm/yyyy" and gives "dd/mm/yyyy"; "" when it is no date.
std::string FormataData(std::string_view texto);

} // namespace sisrep
