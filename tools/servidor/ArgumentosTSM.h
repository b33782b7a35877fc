#pragma once

#include "common/Erro.h"
#include "server/MetodoServidor.h"

#include <cmath>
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

/// A number inside a JSON parameter object, given as a number or as text; 0 when absent.
inline std::int64_t NumeroJson(const nlohmann::ordered_json& objeto, const char* chave) {
    if (!objeto.is_object() || !objeto.contains(chave))
        return 0;
    const auto& valor = objeto.at(chave);
    if (valor.is_number())
        return std::llround(valor.get<double>());
    if (valor.is_string()) {
        try {
            return std::stoll(valor.get<std::string>());
        } catch (const std::exception&) {
            return 0;
        }
    }
    return 0;
}

} // namespace sisrep::servidor
