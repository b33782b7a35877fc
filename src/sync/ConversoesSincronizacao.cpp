#include "sync/ConversoesSincronizacao.h"

#include "common/Erro.h"
#include "common/Textos.h"
#include "common/Utf8.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>

namespace sisrep {

namespace {

bool Numero(std::string_view texto, std::size_t inicio, std::size_t tamanho, int& valor) {
    if (inicio + tamanho > texto.size())
        return false;
    const char* primeiro = texto.data() + inicio;
    const auto [fim, erro] = std::from_chars(primeiro, primeiro + tamanho, valor);
    return erro == std::errc() && fim == primeiro + tamanho;
}

bool DataValida(const DataRecebida& d) {
    static constexpr int kDias[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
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
    const std::string aparado = Apara(texto);
    if (aparado.empty())
        return std::nullopt;
    DataRecebida data;
    bool lida = false;
    if (aparado.size() >= 10 && aparado[4] == '-' && aparado[7] == '-')
        lida = Numero(aparado, 0, 4, data.ano) && Numero(aparado, 5, 2, data.mes) &&
               Numero(aparado, 8, 2, data.dia);
    else if (aparado.size() >= 10 && aparado[2] == '/' && aparado[5] == '/')
        lida = Numero(aparado, 0, 2, data.dia) && Numero(aparado, 3, 2, data.mes) &&
               Numero(aparado, 6, 4, data.ano);
    if (!lida || !DataValida(data) || (aparado.size() > 10 && aparado[10] != ' ' && aparado[10] != 'T'))
        throw ErroSisrep(fmt::format("'{}' is not a valid date", aparado));
    return data;
}

std::string DataBrasil(std::string_view texto) {
    const auto data = LeDataRecebida(texto);
    return data ? fmt::format("{:02}/{:02}/{:04}", data->dia, data->mes, data->ano) : std::string();
}

std::string DataBusca(std::string_view texto) {
    const auto data = LeDataRecebida(texto);
    return data ? fmt::format("{:04}{:02}{:02}", data->ano, data->mes, data->dia) : std::string();
}

std::string NumeroComZeros(double valor, int digitos) {
    const long long inteiro = std::llround(valor);
    const std::string numero = std::to_string(inteiro < 0 ? -inteiro : inteiro);
    const std::string preenchido =
        static_cast<int>(numero.size()) < digitos
            ? std::string(static_cast<std::size_t>(digitos) - numero.size(), '0') + numero
            : numero;
    return inteiro < 0 ? "-" + preenchido : preenchido;
}

std::string TrocaCsq(std::string_view texto, std::string_view troca) {
    static constexpr std::string_view kMarca = "<<csq>>";
    std::string saida;
    saida.reserve(texto.size());
    std::size_t i = 0;
    while (i < texto.size()) {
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
    digitos = primeiro == std::string::npos ? "0" : digitos.substr(primeiro);
    return digitos.size() < 4 ? std::string(4 - digitos.size(), '0') + digitos : digitos;
}

std::string DescricaoBusca(std::string_view texto) {
    const std::string ascii = RemoveAcentos(CortaCaracteres(TrocaCsq(texto, "\r"), 2000));
    return TrocaTexto(ascii, "#", "\n\r");
}

} // namespace sisrep
