#pragma once

#include "common/Erro.h"
#include "server/MetodoServidor.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace sisrep::servidor {

// Readers of the in-arguments of a method, already converted to the parameter types.

inline std::string Texto(const std::vector<ValorServidor>& a, std::size_t i) {
    if (const auto* texto = std::get_if<std::string>(&a.at(i)))
        return *texto;
    return {};
}

/// A code sent as a Double (or an Integer) as the integer it stands for.
inline std::int64_t Numero(const std::vector<ValorServidor>& a, std::size_t i) {
    if (const auto* real = std::get_if<double>(&a.at(i)))
        return std::llround(*real);
    if (const auto* inteiro = std::get_if<std::int64_t>(&a.at(i)))
        return *inteiro;
    return 0;
}

inline const nlohmann::ordered_json& Json(const std::vector<ValorServidor>& a, std::size_t i) {
    static const nlohmann::ordered_json nulo;
    if (const auto* json = std::get_if<nlohmann::ordered_json>(&a.at(i)))
        return *json;
    return nulo;
}

inline const TFDJSONDataSets& ListaArgumento(const std::vector<ValorServidor>& a, std::size_t i) {
    if (const auto* lista = std::get_if<TFDJSONDataSets>(&a.at(i)))
        return *lista;
    throw ErroSisrep("Lista de tabelas não recebida.");
}

/// A seller's or customer's code among the in-arguments: a whole number not below 0. Null, text or
/// a fraction is refused: read as 0 it would stand for a code nobody has, or for every seller.
inline std::int64_t Codigo(const std::vector<ValorServidor>& a, std::size_t i, const char* qual) {
    if (const auto* real = std::get_if<double>(&a.at(i));
        real && std::isfinite(*real) && *real >= 0 && *real < 9.0e18 && std::floor(*real) == *real)
        return static_cast<std::int64_t>(*real);
    if (const auto* inteiro = std::get_if<std::int64_t>(&a.at(i)); inteiro && *inteiro >= 0)
        return *inteiro;
    throw ErroSisrep(std::string("Código de ") + qual + " inválido.");
}

/// A seller's or customer's code inside a JSON parameter object, given as a whole number or as its
/// digits in text ("00123"). Absent, blank, signed or anything but digits is refused, never read as 0.
inline std::int64_t CodigoJson(const nlohmann::ordered_json& objeto, const char* chave) {
    const auto recusa = [&]() -> std::int64_t {
        const std::string valor =
            objeto.is_object() && objeto.contains(chave) ? objeto.at(chave).dump() : std::string("ausente");
        throw ErroSisrep(std::string("Código inválido em ") + chave + ": " + valor + ".");
    };
    if (!objeto.is_object() || !objeto.contains(chave))
        return recusa();
    const auto& valor = objeto.at(chave);
    if (valor.is_number_unsigned())
        return valor.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT64_MAX) ? valor.get<std::int64_t>()
                                                                                   : recusa();
    if (valor.is_number_integer())
        return valor.get<std::int64_t>() >= 0 ? valor.get<std::int64_t>() : recusa();
    if (valor.is_number_float()) {
        const double real = valor.get<double>();
        if (std::isfinite(real) && real >= 0 && real < 9.0e18 && std::floor(real) == real)
            return static_cast<std::int64_t>(real);
        return recusa();
    }
    if (!valor.is_string())
        return recusa();
    std::string digitos = valor.get<std::string>();
    const auto inicio = digitos.find_first_not_of(' ');
    const auto fim = digitos.find_last_not_of(' ');
    digitos = inicio == std::string::npos ? std::string() : digitos.substr(inicio, fim - inicio + 1);
    if (digitos.empty() || digitos.size() > 18 ||
        digitos.find_first_not_of("0123456789") != std::string::npos)
        return recusa();
    return std::stoll(digitos);
}

} // namespace sisrep::servidor
