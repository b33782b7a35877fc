#include "server/JsonAscii.h"

#include "common/Utf8.h"
#include "server/NumeroTexto.h"

#include <fmt/format.h>

namespace sisrep {

namespace {

// Appends with no whitespace at all, and object members come out in the order the ordered_json
// holds them.
void Escreve(std::string& saida, const nlohmann::ordered_json& valor) {
    switch (valor.type()) {
    case nlohmann::json::value_t::object: {
        saida += '{';
        bool primeiro = true;
        for (const auto& [chave, item] : valor.items()) {
            // A comma goes before each member except the first, so an empty object gives "{}".
            if (!primeiro)
                saida += ',';
            primeiro = false;
            AcrescentaTextoJson(saida, chave);
            saida += ':';
            Escreve(saida, item);
        }
        saida += '}';
        break;
    }
    case nlohmann::json::value_t::array: {
        saida += '[';
        bool primeiro = true;
        for (const auto& item : valor) {
            if (!primeiro)
                saida += ',';
            primeiro = false;
            Escreve(saida, item);
        }
        saida += ']';
        break;
    }
    case nlohmann::json::value_t::string:
        AcrescentaTextoJson(saida, valor.get_ref<const std::string&>());
        break;
    case nlohmann::json::value_t::number_float:
        saida += TextoDouble(valor.get<double>());
        break;
    case nlohmann::json::value_t::number_integer:
        saida += std::to_string(valor.get<std::int64_t>());
        break;
    case nlohmann::json::value_t::number_unsigned:
        saida += std::to_string(valor.get<std::uint64_t>());
        break;
    case nlohmann::json::value_t::boolean:
        saida += valor.get<bool>() ? "true" : "false";
        break;
    // Null and any other type not matched above are written as "null".
    default:
        saida += "null";
        break;
    }
}

} // namespace

void AcrescentaTextoJson(std::string& saida, std::string_view texto) {
    static constexpr char kHex[] = "0123456789abcdef";
    const auto escapa = [&saida](unsigned codigo) {
        saida += "\\u";
        for (int deslocamento = 12; deslocamento >= 0; deslocamento -= 4)
            saida += kHex[(codigo >> deslocamento) & 0xF];
    };
    saida += '"';
    std::size_t i = 0;
    while (i < texto.size()) {
        // A run of printable ASCII goes in at once (a table payload is almost all of it).
        std::size_t fim = i;
        while (fim < texto.size()) {
            const auto c = static_cast<unsigned char>(texto[fim]);
            // The run stops at a control byte, a byte of 128 or more, a quote or a backslash; each
            // of these needs its own handling below.
            if (c < 32 || c >= 128 || c == '"' || c == '\\')
                break;
            ++fim;
        }
        saida.append(texto.data() + i, fim - i);
        i = fim;
        // The text ended inside a plain run.
        if (i == texto.size())
            break;
        const auto c = static_cast<unsigned char>(texto[i]);
        if (c == '"' || c == '\\') {
            saida += '\\';
            saida += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 32) {
            escapa(c);
            ++i;
            continue;
        }
        // A run of non-ASCII bytes: convert it to UTF-16 code units and escape each.
        fim = i;
        while (fim < texto.size() && static_cast<unsigned char>(texto[fim]) >= 128)
            ++fim;
        for (const char16_t unidade : ParaUtf16(texto.substr(i, fim - i)))
            escapa(static_cast<unsigned>(unidade));
        i = fim;
    }
    saida += '"';
}

// Builds a new string each call, starting from empty.
std::string EscreveJsonAscii(const nlohmann::ordered_json& valor) {
    std::string saida;
    Escreve(saida, valor);
    return saida;
}

} // namespace sisrep
