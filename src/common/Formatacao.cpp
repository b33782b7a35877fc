/*
 * Reads and writes numbers in the Brazilian form and normalizes typed dates, without the process
 * locale. Reading goes through LeNumero, which trims, swaps the decimal comma for "." and lets
 * std::from_chars parse; writing turns TextoFixo's text into the Brazilian form with
 * FormaBrasileira. TextoParaValor, TextoParaInteiro and FormataNumero drop thousands dots with
 * RemovePontos first, while LeValorDecimal does not, so there any dot makes the text fail.
 */
#include "common/Formatacao.h"

#include "common/Arredondamento.h"
#include "common/Erro.h"
#include "common/Relogio.h"

#include <charconv>
#include <chrono>
#include <cmath>

#include <fmt/format.h>

namespace sisrep {

namespace {

std::string_view Apara(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return {};
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return texto.substr(inicio, fim - inicio + 1);
}

bool Digito(char c) {
    return c >= '0' && c <= '9';
}

// Reads a number with a decimal comma (and optional sign and exponent); no thousands separators.
bool LeNumero(std::string_view texto, double& valor) {
    texto = Apara(texto);
    // std::from_chars accepts a leading "-" but not "+", so the plus is dropped here.
    if (!texto.empty() && texto.front() == '+')
        texto.remove_prefix(1);
    if (texto.empty())
        return false;
    std::string normal(texto);
    for (char& c : normal) {
        if (c == ',')
            c = '.';
        else if (c == '.')
            return false;
    }
    const auto [fim, erro] = std::from_chars(normal.data(), normal.data() + normal.size(), valor);
    // isfinite rejects the "inf" and "nan" spellings from_chars accepts; an out-of-range value
    // sets erro.
    return erro == std::errc() && fim == normal.data() + normal.size() && std::isfinite(valor);
}

// "1234567.89" (plain C form) -> "1.234.567,89" or "1234567,89".
std::string FormaBrasileira(const std::string& fixo, bool milhar) {
    const bool negativo = !fixo.empty() && fixo.front() == '-';
    const std::string_view corpo = std::string_view(fixo).substr(negativo ? 1 : 0);
    const auto ponto = corpo.find('.');
    const std::string_view inteiros = corpo.substr(0, ponto);
    std::string saida = negativo ? "-" : "";
    for (std::size_t i = 0; i < inteiros.size(); ++i) {
        // A dot goes before each digit that starts a group of three counted from the right:
        // "1234567" gets dots before 2 and 5, giving "1.234.567".
        if (milhar && i > 0 && (inteiros.size() - i) % 3 == 0)
            saida += '.';
        saida += inteiros[i];
    }
    if (ponto != std::string_view::npos) {
        saida += ',';
        saida += corpo.substr(ponto + 1);
    }
    return saida;
}

} // namespace

std::string RemovePontos(std::string_view texto) {
    std::string saida;
    for (const char c : texto)
        if (c != '.')
            saida += c;
    return saida;
}

double TextoParaValor(std::string_view texto) {
    if (Apara(texto).empty())
        return 0;
    double valor = 0;
    if (!LeNumero(RemovePontos(texto), valor))
        throw ErroSisrep(fmt::format("'{}' não é um valor numérico válido", texto));
    return valor;
}

std::optional<double> LeValorDecimal(std::string_view texto) {
    double valor = 0;
    if (!LeNumero(texto, valor))
        return std::nullopt;
    return valor;
}

long long TextoParaInteiro(std::string_view texto) {
    // Example: " 1.000 " is trimmed, loses its dot and reads as 1000; a value beyond long long
    // makes from_chars report an error and the call throws.
    const std::string semPontos = RemovePontos(Apara(texto));
    std::string_view corpo = semPontos;
    if (!corpo.empty() && corpo.front() == '+')
        corpo.remove_prefix(1);
    long long valor = 0;
    const auto [fim, erro] = std::from_chars(corpo.data(), corpo.data() + corpo.size(), valor);
    if (corpo.empty() || erro != std::errc() || fim != corpo.data() + corpo.size())
        throw ErroSisrep(fmt::format("'{}' não é um valor inteiro válido", texto));
    return valor;
}

bool SomenteDigitos(std::string_view texto) {
    for (const char c : Apara(texto))
        if (!Digito(c))
            return false;
    return true;
}

std::string ExtraiDigitos(std::string_view texto) {
    std::string saida;
    for (const char c : texto)
        if (Digito(c))
            saida += c;
    return saida;
}

std::string FormataValor(int decimais, bool milhar, bool ponto, double valor) {
    const std::string fixo = TextoFixo(valor, decimais);
    if (ponto)
        return fixo;
    return FormaBrasileira(fixo, milhar);
}

// Blank text: "" or zero with `decimais` decimals. Otherwise the number with thousands separators;
// with `mantemZeros` the leading zeros typed are kept (codes such as "007").
std::string FormataNumero(std::string_view texto, int decimais, bool brancoVazio, bool mantemZeros) {
    if (Apara(texto).empty()) {
        if (brancoVazio)
            return {};
        return decimais > 0 ? "0," + std::string(static_cast<std::size_t>(decimais), '0') : "0";
    }
    const std::string semPontos = RemovePontos(texto);
    double valor = 0;
    if (!LeNumero(semPontos, valor))
        return "Erro";
    std::string resultado = FormataValor(decimais, true, false, valor);
    if (mantemZeros) {
        // A zero keeps the text as typed minus dots, so "000" stays "000".
        if (valor == 0)
            return semPontos;
        // Leading zeros are counted on the untrimmed text; "007" with no decimals formats as "7"
        // and gets its two zeros back, "007".
        const auto primeiro = texto.find_first_not_of('0');
        const std::size_t zeros = primeiro == std::string_view::npos ? texto.size() : primeiro;
        resultado.insert(0, zeros, '0');
    }
    return resultado;
}

std::string FormataData(std::string_view texto) {
    texto = Apara(texto);
    int partes[3] = {0, 0, 0};
    int digitos[3] = {0, 0, 0};
    int parte = 0;
    for (const char c : texto) {
        if (c == '/') {
            if (++parte > 2)
                return {};
        } else if (Digito(c) && digitos[parte] < 4) {
            // Each part takes at most four digits; a fifth falls through to the rejection below.
            partes[parte] = partes[parte] * 10 + (c - '0');
            ++digitos[parte];
        } else {
            return {};
        }
    }
    // Day and month need one or two digits and the year exactly two or four, so "1/2/24" and
    // "01/02/2024" pass but "1/2/202" does not.
    if (parte != 2 || digitos[0] == 0 || digitos[0] > 2 || digitos[1] == 0 || digitos[1] > 2 ||
        (digitos[2] != 2 && digitos[2] != 4))
        return {};
    int ano = partes[2];
    if (digitos[2] == 2) {
        // Two-digit years fall within fifty years of today, as the representatives' dates always do.
        const int atual = Agora().ano;
        // The two digits join the current century, then move one century back or forward to stay
        // within 50 years: if the current year ended in 90, "20" would first land 70 years back
        // and be moved up a century.
        ano += (atual / 100) * 100;
        if (ano > atual + 50)
            ano -= 100;
        else if (ano < atual - 50)
            ano += 100;
    }
    const std::chrono::year_month_day data{std::chrono::year(ano),
                                           std::chrono::month(static_cast<unsigned>(partes[1])),
                                           std::chrono::day(static_cast<unsigned>(partes[0]))};
    // year_month_day::ok checks the month and the day against that month, leap years included, so
    // 29/02 passes only in leap years; a four-digit "0000" fails ano < 1.
    if (!data.ok() || ano < 1)
        return {};
    return fmt::format("{:02}/{:02}/{:04}", partes[0], partes[1], ano);
}

} // namespace sisrep
