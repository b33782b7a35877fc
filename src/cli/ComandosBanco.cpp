#include "cli/Comandos.h"

namespace sisrep::cli {

int ComandoBanco(const ContextoCli& contexto) {
    const std::string sub = contexto.argumentos.empty() ? std::string() : contexto.argumentos.front();
    throw ErroUso("subcomando de banco desconhecido \"" + sub + "\".");
}

} // namespace sisrep::cli
