/*
 * Turns text received from the server into the forms stored locally: dates in either of two
 * layouts become "dd/mm/yyyy" or "yyyymmdd", numbers are zero-padded, catalogue pages are
 * normalised, and description markers are replaced. Both date writers go through LeDataRecebida,
 * so a blank date gives "" and a malformed one throws ErroSisrep out of them too.
 */
#include "sync/ConversoesSincronizacao.h"

#include "common/Erro.h"
#include "common/Textos.h"
#include "common/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sisrep {

namespace {

// True only when exactly `tamanho` characters from `inicio` form the whole number. A span past the
// end is refused before reading, and a leftover character makes it false: "2a" with tamanho 2
// fails.
bool Numero(std::string_view texto, std::size_t inicio, std::size_t tamanho, int& valor) {
    if (inicio + tamanho > texto.size())
        return false;
    const char* primeiro = texto.data() + inicio;
    const auto [fim, erro] = std::from_chars(primeiro, primeiro + tamanho, valor);
    return erro == std::errc() && fim == primeiro + tamanho;
}

bool DataValida(const DataRecebida& d) {
    static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // February is allowed 29 days here so that the leap test below decides. 29/02/2023 fails,
    // 29/02/2000 passes (multiple of 400), and 29/02/1900 fails (multiple of 100).
    if (d.ano < 1 || d.mes < 1 || d.mes > 12 || d.dia < 1 || d.dia > kDias[d.mes - 1])
        return false;
    const bool bissexto = (d.ano % 4 == 0 && d.ano % 100 != 0) || d.ano % 400 == 0;
    return d.mes != 2 || d.dia <= 28 || bissexto;
}

char Minuscula(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

std::optional<DataRecebida> LeDataRecebida(std::string_view texto) {
    const std::string_view aparado = ApararVista(texto);
    if (aparado.empty())
        return std::nullopt;
    DataRecebida data;
    bool lida = false;
    // The layout is chosen by the separators at fixed positions. "2024-03-05T10:00" and
    // "05/03/2024" both give day 5, month 3, year 2024. Text matching neither leaves `lida` false
    // and throws.
    if (aparado.size() >= 10 && aparado[4] == '-' && aparado[7] == '-')
        lida = Numero(aparado, 0, 4, data.ano) && Numero(aparado, 5, 2, data.mes) &&
               Numero(aparado, 8, 2, data.dia);
    else if (aparado.size() >= 10 && aparado[2] == '/' && aparado[5] == '/')
        lida = Numero(aparado, 0, 2, data.dia) && Numero(aparado, 3, 2, data.mes) &&
               Numero(aparado, 6, 4, data.ano);
    // A time part may follow only after a blank or 'T', so "2024-03-055" is refused.
    if (!lida || !DataValida(data) || (aparado.size() > 10 && aparado[10] != ' ' && aparado[10] != 'T'))
        throw ErroSisrep(fmt::format("'{}' is not a valid date", aparado));
    return data;
}

namespace {

// The digits of a date part, most significant first, into `saida` (these run for every row of the
// largest tables, so without a formatting library).
void PoeDigitos(char* saida, int valor, int digitos) {
    // Fills exactly `digitos` characters from the last backwards. The parsed parts never exceed
    // their width.
    for (int i = digitos - 1; i >= 0; --i) {
        saida[i] = static_cast<char>('0' + valor % 10);
        valor /= 10;
    }
}

} // namespace

std::string DataBrasil(std::string_view texto) {
    const auto data = LeDataRecebida(texto);
    if (!data)
        return {};
    // The template already holds the separators; only positions 0, 3 and 6 are written, so
    // "2024-03-05" gives "05/03/2024".
    std::string saida = "00/00/0000";
    PoeDigitos(saida.data(), data->dia, 2);
    PoeDigitos(saida.data() + 3, data->mes, 2);
    PoeDigitos(saida.data() + 6, data->ano, 4);
    return saida;
}

std::string DataBusca(std::string_view texto) {
    const auto data = LeDataRecebida(texto);
    if (!data)
        return {};
    // Year first, so the text sorts as the dates do: "05/03/2024" gives "20240305".
    std::string saida(8, '0');
    PoeDigitos(saida.data(), data->ano, 4);
    PoeDigitos(saida.data() + 4, data->mes, 2);
    PoeDigitos(saida.data() + 6, data->dia, 2);
    return saida;
}

std::string NumeroComZeros(double valor, int digitos) {
    // llround rounds halves away from zero. With 6 digits, 7.5 gives "000008" and -42.4 gives
    // "-000042", with the sign before the padding. A value longer than `digitos` is kept whole.
    const long long inteiro = std::llround(valor);
    char numero[24];
    const auto [fim, erro] = std::to_chars(numero, numero + sizeof numero, inteiro);
    const std::string_view texto(numero, static_cast<std::size_t>(fim - numero));
    const std::string_view modulo = inteiro < 0 ? texto.substr(1) : texto;
    std::string saida;
    saida.reserve(static_cast<std::size_t>(std::max<int>(digitos, static_cast<int>(modulo.size()))) + 1);
    if (inteiro < 0)
        saida += '-';
    if (static_cast<int>(modulo.size()) < digitos)
        saida.append(static_cast<std::size_t>(digitos) - modulo.size(), '0');
    saida += modulo;
    return saida;
}

std::string_view ApararVista(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return {};
    // The result views the caller's text and must not outlive it.
    return texto.substr(inicio, texto.find_last_not_of(" \t\r\n") - inicio + 1);
}

std::string TrocaCsq(std::string_view texto, std::string_view troca) {
    static constexpr std::string_view kMarca = "<<csq>>";
    std::string saida;
    saida.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
        // Text characters are lowered before comparing, so "<<CSQ>>" matches too. A '<' that
        // starts no marker is copied alone, so "<<<csq>>" keeps one '<'.
        bool marca = texto[i] == '<' && i + kMarca.size() <= texto.size();
        for (std::size_t j = 0; marca && j < kMarca.size(); ++j)
            marca = Minuscula(texto[i + j]) == kMarca[j];
        if (marca) {
            saida += troca;
            i += kMarca.size();
        } else {
            saida += texto[i++];
        }
    }
    return saida;
}

std::string TrocaTexto(std::string_view texto, std::string_view de, std::string_view para) {
    std::string saida;
    saida.reserve(texto.size());
    std::size_t inicio = 0;
    for (auto achado = texto.find(de); achado != std::string_view::npos; achado = texto.find(de, inicio)) {
        saida.append(texto.substr(inicio, achado - inicio));
        saida.append(para);
        inicio = achado + de.size();
    }
    saida.append(texto.substr(inicio));
    return saida;
}

std::string PaginaCatalogo(std::string_view texto) {
    std::string digitos;
    for (char c : texto)
        if (c >= '0' && c <= '9')
            digitos += c;
    if (digitos.empty())
        return {};
    // As a number: leading zeros go, then at least four digits (never overflows on long texts).
    const auto primeiro = digitos.find_first_not_of('0');
    // "pg 0012" collects "0012", drops to "12", then pads back to "0012". All zeros collapse to
    // "0" and give "0000".
    digitos = primeiro == std::string::npos ? "0" : digitos.substr(primeiro);
    return digitos.size() < 4 ? std::string(4 - digitos.size(), '0') + digitos : digitos;
}

std::string DescricaoBusca(std::string_view texto) {
    // The marker becomes CR before the 2000-character cut, and "#" becomes LF CR only after the
    // accent folding.
    const std::string ascii = RemoveAcentos(CortaCaracteres(TrocaCsq(texto, "\r"), 2000));
    return TrocaTexto(ascii, "#", "\n\r");
}

} // namespace sisrep
