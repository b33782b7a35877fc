/*
 * Enciphers or deciphers the single word given through CriptografaTexto and DescriptografaTexto
 * and prints the result on stdout with a newline.
 */
#include "cli/Comandos.h"
#include "common/TCriptografa.h"

#include <cstdio>

namespace sisrep::cli {

namespace {

// Returns a reference into the context, so it stays valid while contexto does. Zero or two or more
// words throw ErroUso, naming what was expected.
const std::string& UnicoArgumento(const ContextoCli& contexto, const char* nome) {
    if (contexto.argumentos.size() != 1)
        throw ErroUso(std::string("informe exatamente um ") + nome + ".");
    return contexto.argumentos.front();
}

} // namespace

int ComandoCifrar(const ContextoCli& contexto) {
    std::puts(CriptografaTexto(UnicoArgumento(contexto, "texto")).c_str());
    return 0;
}

int ComandoDecifrar(const ContextoCli& contexto) {
    std::puts(DescriptografaTexto(UnicoArgumento(contexto, "texto hexadecimal")).c_str());
    return 0;
}

} // namespace sisrep::cli
