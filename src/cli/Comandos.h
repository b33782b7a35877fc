#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep::cli {

/// What every command receives: the program folder (ending in "/") and the words after the command.
struct ContextoCli {
    std::string pasta;
    std::vector<std::string> argumentos;
};

/// Wrong usage: the message goes to stderr with the usage text and the exit code is 2.
class ErroUso : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Each returns the exit code: 0 success, 1 failure. Wrong usage throws ErroUso.
int ComandoBanco(const ContextoCli& contexto);
int ComandoCifrar(const ContextoCli& contexto);
int ComandoDecifrar(const ContextoCli& contexto);
int ComandoBancoReparar(const ContextoCli& contexto);
int ComandoValidar(const ContextoCli& contexto);
int ComandoConfigurar(const ContextoCli& contexto);
int ComandoSincronizar(const ContextoCli& contexto);
int ComandoImagens(const ContextoCli& contexto);

} // namespace sisrep::cli
