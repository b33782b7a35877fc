#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// True when the operating system has a default route on an interface that is up; no traffic is
/// sent. `SISREP_OFFLINE=1` forces false and `SISREP_OFFLINE=0` forces true.
bool ConectadoInternet();

/// Reads the kernel's IPv4 (`/proc/net/route`) or IPv6 (`/proc/net/ipv6_route`) routing table
/// text and says whether it holds a usable default route; `interfaceAtiva` tells whether an
/// interface is up. Kept apart from ConectadoInternet so that the tables can be tested.
bool TemRotaPadrao(std::string_view rotasIpv4, std::string_view rotasIpv6,
                   const std::function<bool(const std::string&)>& interfaceAtiva);

/// The computer's host name, at most 16 characters.
std::string NomeComputador();
/// The login name of the user running the program.
std::string UsuarioWindows();
/// The value of `USERDOMAIN`, at most 30 characters (empty when unset).
std::string DominioUsuario();
/// Always empty: the server receives no local address.
std::string IpLocalMaquina();

/// @brief What a helper program did.
struct ResultadoPrograma {
    bool iniciado = false; ///< false: the program could not be started (see `Erro`)
    bool tempoEsgotado = false;
    std::optional<int> codigoSaida; ///< empty when the program ended by a signal or was killed
    std::string Saida;              ///< standard output, unless redirected to a file
    std::string Erros;              ///< standard error
    std::string Erro;               ///< why it could not be started
};

/// Runs a program directly (argument vector, no command interpreter: blanks and quotes in the
/// arguments reach it as they are) and waits for it. `argumentos` holds the program (a name
/// without "/" is looked up in PATH) and its arguments. Past `limite` the program and its process
/// group are killed. Standard input comes from the file `entrada` (empty: /dev/null); standard
/// output goes to the file `saida` (created or truncated; empty: kept in `Saida`).
ResultadoPrograma ExecutaPrograma(const std::vector<std::string>& argumentos,
                                  std::chrono::milliseconds limite = std::chrono::minutes(5),
                                  const std::string& entrada = {}, const std::string& saida = {});

} // namespace sisrep
