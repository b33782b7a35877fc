/*
 * Turns numbers into text and back without the process locale, using std::to_chars and
 * std::from_chars. The readers trim spaces and tabs and skip one leading '+'. For doubles they
 * also take ',' as the decimal separator.
 */
#include "server/NumeroTexto.h"

#include <charconv>
#include <cmath>

namespace sisrep {

namespace {

std::string_view SemBrancos(std::string_view texto) {
    while (!texto.empty() && (texto.front() == ' ' || texto.front() == '\t'))
        texto.remove_prefix(1);
    while (!texto.empty() && (texto.back() == ' ' || texto.back() == '\t'))
        texto.remove_suffix(1);
    return texto;
}

} // namespace

std::string TextoDouble(double valor) {
    if (valor == 0)
        return "0"; // also for -0, which the server would not tell apart
    char buffer[64];
    const auto [fim, erro] = std::to_chars(buffer, buffer + sizeof buffer, valor);
    if (erro != std::errc())
        return "0";
    return std::string(buffer, fim);
}

std::optional<double> LeDouble(std::string_view texto) {
    texto = SemBrancos(texto);
    if (texto.empty())
        return std::nullopt;
    std::string copia(texto);
    // "1,5" becomes 1.5, while "1,2,3" becomes "1.2.3", which stops early and is refused below.
    for (char& c : copia)
        if (c == ',')
            c = '.';
    const char* inicio = copia.data();
    // from_chars refuses a '+' sign, hence the skip.
    if (*inicio == '+')
        ++inicio;
    double valor = 0;
    const auto [fim, erro] = std::from_chars(inicio, copia.data() + copia.size(), valor);
    // isfinite refuses the "inf" and "nan" spellings that from_chars accepts.
    if (erro != std::errc() || fim != copia.data() + copia.size() || !std::isfinite(valor))
        return std::nullopt;
    return valor;
}

std::optional<std::int64_t> LeInteiro(std::string_view texto) {
    texto = SemBrancos(texto);
    if (!texto.empty() && texto.front() == '+')
        texto.remove_prefix(1);
    if (texto.empty())
        return std::nullopt;
    std::int64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    // "12.0" stops at the point and is refused rather than truncated.
    if (erro != std::errc() || fim != texto.data() + texto.size())
        return std::nullopt;
    return valor;
}

} // namespace sisrep
