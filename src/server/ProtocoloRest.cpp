/*
 * Builds the REST request of a server-method call and turns replies back into values.
 * MontaRequisicao puts the method text and the scalar in-arguments into the URL path through
 * TextoArgumento and CodificaSegmento. Whatever cannot go there is sent as a JSON body through
 * JsonDoValor. Converte maps one simdjson element onto the parameter's declared type, coercing
 * between JSON kinds where it can. InterpretaResultado hands whole success bodies to
 * LeitorResposta, and MensagemErroHttp builds the message of a failed call.
 */
#include "server/ProtocoloRest.h"

#include "common/Erro.h"
#include "server/JsonAscii.h"
#include "server/LeitorResposta.h"
#include "server/NumeroTexto.h"

#include <fmt/format.h>
#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sisrep {

namespace {

[[noreturn]] void RespostaInvalida(const std::string& motivo) {
    throw ErroSisrep("Resposta do servidor inválida.", motivo);
}

// The "type" must equal TFDJSONDataSets::kTipo and "fields"."FDataSets" must be an object. Each
// string member is a table payload keyed by its name, and members of any other JSON kind are
// skipped.
TFDJSONDataSets ListaDeElemento(simdjson::dom::object envelope) {
    std::string_view tipo;
    if (envelope["type"].get(tipo) != simdjson::SUCCESS || tipo != TFDJSONDataSets::kTipo)
        throw ErroSisrep("Dados recebidos do servidor inválidos (lista de tabelas).",
                         "tipo ausente ou desconhecido");
    simdjson::dom::object dataSets;
    if (envelope["fields"]["FDataSets"].get(dataSets) != simdjson::SUCCESS)
        throw ErroSisrep("Dados recebidos do servidor inválidos (lista de tabelas).",
                         "\"FDataSets\" ausente");
    TFDJSONDataSets lista;
    for (auto [nome, valor] : dataSets) {
        std::string_view payload;
        if (valor.get(payload) == simdjson::SUCCESS)
            lista.AdicionaPayload(std::string(nome), payload);
    }
    return lista;
}

ValorServidor Converte(const ParametroMetodo& parametro, simdjson::dom::element elemento) {
    using simdjson::dom::element_type;
    const auto tipoJson = elemento.type();
    // JSON null gives std::monostate for every parameter type, before the type switch.
    if (tipoJson == element_type::NULL_VALUE)
        return std::monostate{};
    switch (parametro.tipo) {
    case TipoParametro::ListaDataSets:
        if (tipoJson != element_type::OBJECT)
            RespostaInvalida(fmt::format("{}: lista de tabelas esperada", parametro.nome));
        return ListaDeElemento(elemento.get_object().value());
    case TipoParametro::Json:
    case TipoParametro::Tabela:
        // Json and Tabela values are re-read by nlohmann from the element's minified text, so
        // whatever JSON kind came is kept.
        return nlohmann::ordered_json::parse(simdjson::minify(elemento));
    case TipoParametro::Texto:
        // Numbers and booleans are accepted as text: 5 gives "5", 1.5 gives "1.5" through
        // TextoDouble, and true gives "true".
        switch (tipoJson) {
        case element_type::STRING:
            return std::string(elemento.get_string().value());
        case element_type::INT64:
            return std::to_string(elemento.get_int64().value());
        case element_type::UINT64:
            return std::to_string(elemento.get_uint64().value());
        case element_type::DOUBLE:
            return TextoDouble(elemento.get_double().value());
        case element_type::BOOL:
            return std::string(elemento.get_bool().value() ? "true" : "false");
        default:
            RespostaInvalida(fmt::format("{}: texto esperado", parametro.nome));
        }
    case TipoParametro::Booleano:
        switch (tipoJson) {
        case element_type::BOOL:
            return elemento.get_bool().value();
        case element_type::INT64:
        case element_type::UINT64:
        case element_type::DOUBLE:
            // Any nonzero number is true, read through get_double for all three number kinds.
            return elemento.get_double().value() != 0;
        case element_type::STRING: {
            const auto texto = elemento.get_string().value();
            // Only these three spellings are true. Any other string, such as "1" or "yes", gives
            // false rather than an error.
            return texto == "true" || texto == "True" || texto == "TRUE";
        }
        default:
            RespostaInvalida(fmt::format("{}: valor lógico esperado", parametro.nome));
        }
    default: { // numbers
        double numero = 0;
        switch (tipoJson) {
        case element_type::INT64:
            if (parametro.tipo != TipoParametro::Real)
                return elemento.get_int64().value();
            numero = static_cast<double>(elemento.get_int64().value());
            break;
        case element_type::UINT64:
        case element_type::DOUBLE:
            numero = elemento.get_double().value();
            break;
        case element_type::BOOL:
            numero = elemento.get_bool().value() ? 1 : 0;
            break;
        case element_type::STRING: {
            const auto lido = LeDouble(elemento.get_string().value());
            if (!lido)
                RespostaInvalida(fmt::format("{}: número esperado", parametro.nome));
            numero = *lido;
            break;
        }
        default:
            RespostaInvalida(fmt::format("{}: número esperado", parametro.nome));
        }
        if (parametro.tipo == TipoParametro::Real)
            return numero;
        // The bound stays under the int64 limit of about 9.22e18, so llround cannot overflow, and
        // NaN also fails the negated test. Example: the text "2,5" for an Inteiro gives 2.5, which
        // llround makes 3.
        if (!(std::fabs(numero) < 9.2e18))
            RespostaInvalida(fmt::format("{}: número fora do intervalo", parametro.nome));
        return static_cast<std::int64_t>(std::llround(numero));
    }
    }
}

} // namespace

nlohmann::ordered_json JsonDoValor(const ValorServidor& valor) {
    if (const auto* lista = std::get_if<TFDJSONDataSets>(&valor))
        return lista->ParaJson();
    if (const auto* json = std::get_if<nlohmann::ordered_json>(&valor))
        return *json;
    if (const auto* texto = std::get_if<std::string>(&valor))
        return *texto;
    if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
        return *inteiro;
    if (const auto* real = std::get_if<double>(&valor))
        return *real;
    if (const auto* logico = std::get_if<bool>(&valor))
        return *logico;
    return nullptr;
}

std::string CodificaSegmento(std::string_view texto, bool ponto) {
    static constexpr std::string_view kReservados = "%#/:?\\^`{|}";
    std::string saida;
    saida.reserve(texto.size());
    for (const char c : texto) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes below '!' (space and controls) and above '~' (DEL and each byte of a non-ASCII
        // UTF-8 character) are escaped one by one: "a b/c" gives "a%20b%2Fc", and with ponto,
        // "1.5" gives "1%2E5".
        if (byte < '!' || byte > '~' || kReservados.find(c) != std::string_view::npos || (ponto && c == '.'))
            saida += fmt::format("%{:02X}", byte);
        else
            saida += c;
    }
    return saida;
}

// Only scalars and std::monostate have a path text; std::monostate is written as the word null,
// and JSON values and data-set lists throw.
std::string TextoArgumento(const ValorServidor& valor) {
    if (const auto* texto = std::get_if<std::string>(&valor))
        return *texto;
    if (const auto* inteiro = std::get_if<std::int64_t>(&valor))
        return std::to_string(*inteiro);
    if (const auto* real = std::get_if<double>(&valor))
        return TextoDouble(*real);
    if (const auto* logico = std::get_if<bool>(&valor))
        return *logico ? "true" : "false";
    if (std::holds_alternative<std::monostate>(valor))
        return "null";
    throw ErroSisrep("Argumento que não cabe no caminho da chamada.");
}

RequisicaoRest MontaRequisicao(std::string_view host, int porta, const MetodoServidor& metodo,
                               const std::vector<ValorServidor>& entradas, std::string_view filtro) {
    const auto ponto = metodo.texto.find('.');
    if (ponto == std::string::npos)
        throw ErroSisrep(fmt::format("Invalid server method name: {}", metodo.texto));
    // The method text is not otherwise encoded: its first '.' becomes '/' and each '"' becomes
    // %22, so `TSM."Recebe"` gives `TSM/%22Recebe%22`.
    std::string caminho = metodo.texto;
    caminho[ponto] = '/';
    for (std::size_t i = caminho.find('"'); i != std::string::npos; i = caminho.find('"', i))
        caminho.replace(i, 1, "%22");

    RequisicaoRest requisicao;
    // The host keeps its dots (ponto false) while other reserved bytes are still escaped; a port
    // of zero or less is left out.
    requisicao.url = "http://" + CodificaSegmento(host, false);
    if (porta > 0)
        requisicao.url += ":" + std::to_string(porta);
    requisicao.url += "/datasnap/rest/" + caminho + "/";

    std::vector<const ValorServidor*> noCorpo;
    std::size_t argumento = 0;
    for (const auto& parametro : metodo.parametros) {
        // Saida and Resultado parameters consume no argument.
        if (parametro.direcao != DirecaoParametro::Entrada)
            continue;
        if (argumento >= entradas.size())
            throw ErroSisrep(fmt::format("Argumentos a menos na chamada de {}.", metodo.texto));
        const auto& valor = entradas[argumento++];
        // POST: from the first argument that cannot travel in the path onward, all go in the body.
        if (metodo.verbo == "POST" && (!noCorpo.empty() || !CabeNoCaminho(parametro.tipo))) {
            // Example: a POST with Texto, Json and Inteiro parameters puts the Texto in the path
            // and both others in the body, so body order follows parameter order.
            noCorpo.push_back(&valor);
            continue;
        }
        requisicao.url += CodificaSegmento(TextoArgumento(valor)) + "/";
    }
    if (argumento != entradas.size())
        throw ErroSisrep(fmt::format("Argumentos a mais na chamada de {}.", metodo.texto));
    if (!filtro.empty())
        requisicao.url += "?" + std::string(filtro);

    // A single body value is sent as its own JSON; two or more go wrapped in an object under
    // "_parameters", in parameter order.
    if (noCorpo.size() == 1) {
        requisicao.corpo = EscreveJsonAscii(JsonDoValor(*noCorpo.front()));
        requisicao.temCorpo = true;
    } else if (noCorpo.size() > 1) {
        nlohmann::ordered_json parametros = nlohmann::ordered_json::array();
        for (const auto* valor : noCorpo)
            parametros.push_back(JsonDoValor(*valor));
        requisicao.corpo = EscreveJsonAscii(nlohmann::ordered_json{{"_parameters", std::move(parametros)}});
        requisicao.temCorpo = true;
    }
    return requisicao;
}

ValorServidor ConverteResultado(const ParametroMetodo& parametro, std::string_view json) {
    simdjson::dom::parser leitor;
    simdjson::dom::element elemento;
    // simdjson needs padding after the text, so the view is copied into a padded_string; each call
    // uses a fresh parser.
    if (leitor.parse(simdjson::padded_string(json)).get(elemento) != simdjson::SUCCESS)
        RespostaInvalida("o corpo não é JSON");
    return Converte(parametro, elemento);
}

std::vector<ValorServidor> InterpretaResultado(const MetodoServidor& metodo, std::string_view corpo) {
    const bool semSaidas = std::none_of(metodo.parametros.begin(), metodo.parametros.end(),
                                        [](const auto& p) { return p.direcao != DirecaoParametro::Entrada; });
    if (semSaidas)
        return {}; // nothing to read: a 2xx status is all the call needs
    LeitorResposta leitor(metodo);
    leitor.Acrescenta(corpo);
    return leitor.Termina();
}

std::string MensagemErroHttp(std::string_view textoStatus, std::string_view corpo, bool* sessaoExpirada) {
    std::string mensagem(textoStatus);
    // With exceptions off, bad JSON parses to a discarded value, which is not an object, so a
    // non-JSON body yields the bare status text.
    const auto json = nlohmann::ordered_json::parse(corpo, nullptr, false);
    if (!json.is_object())
        return mensagem;
    auto chave = json.find("error");
    if (chave == json.end())
        chave = json.find("SessionExpired");
    // The flag follows the key's presence even when "error" supplies the text. Example: status
    // Forbidden and body {"SessionExpired":"x"} give "Forbidden:\nx" with the flag true.
    if (sessaoExpirada)
        *sessaoExpirada = json.contains("SessionExpired");
    if (chave != json.end())
        mensagem += ":\n" + (chave->is_string() ? chave->get<std::string>() : chave->dump());
    return mensagem;
}

} // namespace sisrep
