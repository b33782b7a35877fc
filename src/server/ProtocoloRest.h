#pragma once

#include "server/MetodoServidor.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The request of one call, before it goes to the transport.
struct RequisicaoRest {
    std::string url;
    std::string corpo; ///< empty when nothing goes in the body
    bool temCorpo = false;
};

/// Percent-encoding of a path segment: bytes outside "!".."~", "%" and # / : ? \ ^ ` { | } and "."
/// become "%" and two upper-case hex digits. `ponto` false leaves "." alone (the host part).
std::string CodificaSegmento(std::string_view texto, bool ponto = true);

/// Text of a scalar argument as a path segment would carry it (before the percent-encoding).
std::string TextoArgumento(const ValorServidor& valor);
/// The JSON form of a value in a body or a result array (a data-set list as its envelope).
nlohmann::ordered_json JsonDoValor(const ValorServidor& valor);

/// URL and body of a call of `metodo` with its in-arguments in parameter order. A method text
/// without "." is refused ("Invalid server method name: %s").
RequisicaoRest MontaRequisicao(std::string_view host, int porta, const MetodoServidor& metodo,
                               const std::vector<ValorServidor>& entradas, std::string_view filtro = {});

/// The value of one out-parameter or result from its JSON text (a data-set list from its envelope).
ValorServidor ConverteResultado(const ParametroMetodo& parametro, std::string_view json);

/// The out-parameters and the result, in parameter order, taken from a whole success body
/// (LeitorResposta).
std::vector<ValorServidor> InterpretaResultado(const MetodoServidor& metodo, std::string_view corpo);

/// Message of a failed call: the status text, then ":" and a line break and the "error" (or
/// "SessionExpired") value when the body is a JSON object holding one.
std::string MensagemErroHttp(std::string_view textoStatus, std::string_view corpo,
                             bool* sessaoExpirada = nullptr);

} // namespace sisrep
