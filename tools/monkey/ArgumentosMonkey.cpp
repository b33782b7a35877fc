/*
 * Turns the command line into run settings: options come in pairs of name and decimal number, each
 * value is parsed whole by Numero, and any unknown option, missing value or bad number throws
 * std::invalid_argument with a message naming it.
 */
#include "ArgumentosMonkey.h"

#include <charconv>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sisrep::monkey {

namespace {

// from_chars takes no sign or spaces and must consume the whole text, so "12x", "-1", "" and
// values past uint64 throw.
std::uint64_t Numero(std::string_view texto, std::string_view opcao) {
    std::uint64_t valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor);
    if (erro != std::errc() || fim != texto.data() + texto.size())
        throw std::invalid_argument("valor inválido para " + std::string(opcao) + ": " + std::string(texto));
    return valor;
}

} // namespace

ArgumentosMonkey LeArgumentos(int argc, char** argv) {
    ArgumentosMonkey argumentos;
    // Without --semente a random one, printed at the start so that the run can be replayed.
    argumentos.semente = std::random_device{}();
    for (int i = 1; i < argc; ++i) {
        const std::string_view opcao = argv[i];
        if (opcao != "--segundos" && opcao != "--semente")
            throw std::invalid_argument("opção desconhecida: " + std::string(opcao));
        if (i + 1 >= argc)
            throw std::invalid_argument(std::string(opcao) + " precisa de um valor");
        // The pre-increment consumes the value, so the loop resumes at the next option; a repeated
        // option keeps its last value.
        const std::uint64_t valor = Numero(argv[++i], opcao);
        if (opcao == "--semente") {
            argumentos.semente = valor;
        } else {
            // Range is one second to a day (86400 s).
            if (valor == 0 || valor > 86400)
                throw std::invalid_argument("--segundos vai de 1 a 86400");
            argumentos.duracao = std::chrono::seconds(valor);
        }
    }
    return argumentos;
}

} // namespace sisrep::monkey
