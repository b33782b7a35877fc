#pragma once

#include "cli/Comandos.h"

namespace sisrep::cli {

/// "cep NUMERO": the address of a postal code at the configured service (the support desk's check
/// that the service answers).
int ComandoCep(const ContextoCli& contexto);
/// "configurar cep --host HOST --namespace NS": writes ServicoCep.ini, both values enciphered, the
/// address with its scheme (asked of a bare host: https, or http for a server without TLS).
int ComandoConfigurarCep(const ContextoCli& contexto);

} // namespace sisrep::cli
