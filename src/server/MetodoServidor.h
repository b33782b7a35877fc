#pragma once

#include "server/TFDJSONDataSets.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace sisrep {

/// Parameter types of a server method; CodigoTipo gives the number the server class uses.
enum class TipoParametro { Booleano, Inteiro, Real, Inteiro64, Texto, Json, ListaDataSets, Tabela };

int CodigoTipo(TipoParametro tipo);
/// Integer, Double, string and Boolean travel in the URL path; the others in the body.
bool CabeNoCaminho(TipoParametro tipo);

enum class DirecaoParametro { Entrada = 1, Saida = 2, Resultado = 4 };

struct ParametroMetodo {
    std::string nome;
    DirecaoParametro direcao = DirecaoParametro::Entrada;
    TipoParametro tipo = TipoParametro::Texto;
};

/// @brief One method of the server class: verb, method text (`TSM.Nome` or `TSM."Nome"`) and the
/// ordered parameters, the result last.
struct MetodoServidor {
    std::string verbo;
    std::string texto;
    std::vector<ParametroMetodo> parametros;

    /// The name without the class and the quotes: `TSM."RecebePedidoJSON"` gives RecebePedidoJSON.
    std::string Nome() const;
};

/// A value that goes to or comes from the server; std::monostate is JSON null (a missing object).
using ValorServidor = std::variant<std::monostate, bool, std::int64_t, double, std::string,
                                   nlohmann::ordered_json, TFDJSONDataSets>;

} // namespace sisrep
