#include "cli/Comandos.h"

namespace sisrep::cli {

int ComandoValidar(const ContextoCli&) { throw ErroUso("comando ainda não disponível nesta versão."); }

} // namespace sisrep::cli
