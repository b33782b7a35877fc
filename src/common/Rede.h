#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace sisrep {

class Progresso;

/// @brief Time limits of one HTTP exchange; none of them may be left unbounded.
struct TemposRede {
    /// Establishing the connection (name look-up and TCP/TLS handshake).
    std::chrono::milliseconds conexao;
    /// The whole exchange, download included.
    std::chrono::milliseconds total;
    /// Gives up when under one byte per second arrives for this long (a stalled peer).
    std::chrono::seconds semDados;
};

/// The public-address services answer a few bytes: short limits.
inline constexpr TemposRede kTemposIpExterno{std::chrono::seconds(5), std::chrono::seconds(10),
                                             std::chrono::seconds(5)};
/// Picture packages and the update archive can be large on a slow line: a stall ends the download
/// long before the overall limit does.
inline constexpr TemposRede kTemposDownload{std::chrono::seconds(15), std::chrono::hours(2),
                                            std::chrono::seconds(60)};

/// Three services that answer an HTTP request with the caller's IPv4 address as plain text, or the
/// addresses in `SISREP_SERVICOS_IP` (separated by ",") when it is set.
std::vector<std::string> ServicosIpExternoPadrao();

/// The public IPv4 address: each service is asked once, in order, and the first answer that is a
/// valid address (blanks trimmed) wins. Empty when none gives one.
std::optional<std::string> ObtemIpExterno(const std::vector<std::string>& servicos,
                                          const TemposRede& tempos = kTemposIpExterno);

/// Downloads `endereco` into the file `destino`. On failure the Portuguese reason goes as a line
/// to `log` (when given) and the result is false; an existing `destino` is then left untouched,
/// because the data go to a temporary file in the same folder that replaces it only when complete.
/// `log->Cancelado()` stops the transfer. An https:// address is verified against the system's
/// authorities plus those of the PEM file `autoridades` (the program folder's certificados.pem) and
/// never falls back to plain http, not even through a redirect.
bool BaixaArquivo(const std::string& endereco, const std::string& destino, Progresso* log = nullptr,
                  const TemposRede& tempos = kTemposDownload, const std::string& autoridades = {});

} // namespace sisrep
