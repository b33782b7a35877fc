#include "common/Arredondamento.h"

#include <charconv>
#include <cmath>
#include <string>

namespace sisrep {

namespace {

constexpr int kDigitosSignificativos = 15;

// Adds one unit to the last digit of a string of decimal digits; returns true on overflow ("99" -> "00").
bool IncrementaDigitos(std::string& digitos) {
    for (auto i = digitos.size(); i-- > 0;) {
        if (digitos[i] == '9') {
            digitos[i] = '0';
        } else {
            ++digitos[i];
            return false;
        }
    }
    return true;
}

} // namespace

std::string TextoFixo(double valor, int decimais) {
    if (decimais < 0)
        decimais = 0;
    if (!std::isfinite(valor))
        return std::isnan(valor) ? "NAN" : (valor > 0 ? "INF" : "-INF");

    // The 15 significant digits and the decimal exponent, as printf rounds the exact binary value.
    // to_chars ignores the process locale (a Qt program runs under pt_BR).
    char buffer[64];
    const auto fim = std::to_chars(buffer, buffer + sizeof buffer, valor, std::chars_format::scientific,
                                   kDigitosSignificativos - 1)
                         .ptr;
    const bool negativo = buffer[0] == '-';
    const char* p = buffer + (negativo ? 1 : 0);
    std::string digitos;
    for (; p < fim && *p != 'e'; ++p)
        if (*p >= '0' && *p <= '9')
            digitos += *p;
    int expoente = 0;
    std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), fim, expoente);

    // Digit i of `digitos` has weight 10^(expoente - i). Keep the digits down to 10^-decimais,
    // padding with zeros on either side, and round on the first digit dropped.
    const int primeiro = expoente; // weight of digitos[0]
    const int casasInteiras = primeiro >= 0 ? primeiro + 1 : 0;
    std::string fixo; // integer digits followed by `decimais` decimal digits
    int arredondamento = 0;
    for (int peso = casasInteiras - 1; peso >= -decimais; --peso) {
        const int indice = primeiro - peso;
        fixo += (indice >= 0 && indice < static_cast<int>(digitos.size())) ? digitos[indice] : '0';
    }
    {
        const int indice = primeiro + decimais + 1;
        if (indice >= 0 && indice < static_cast<int>(digitos.size()))
            arredondamento = digitos[indice] >= '5' ? 1 : 0;
    }
    if (casasInteiras == 0)
        fixo.insert(0, "0");
    if (arredondamento && IncrementaDigitos(fixo))
        fixo.insert(0, "1");

    std::string inteiros = fixo.substr(0, fixo.size() - decimais);
    const std::string fracao = fixo.substr(fixo.size() - decimais);
    const auto naoZero = inteiros.find_first_not_of('0');
    inteiros = naoZero == std::string::npos ? "0" : inteiros.substr(naoZero);

    std::string texto = inteiros;
    if (decimais > 0)
        texto += '.' + fracao;
    if (negativo && texto.find_first_not_of("0.") != std::string::npos)
        texto.insert(0, "-");
    return texto;
}

double Arredonda(double valor, int decimais) {
    if (!std::isfinite(valor))
        return valor;
    const std::string texto = TextoFixo(valor, decimais);
    double resultado = 0;
    std::from_chars(texto.data(), texto.data() + texto.size(), resultado);
    return resultado;
}

} // namespace sisrep
