#pragma once

#include <curl/curl.h>

#include <string>
#include <string_view>

namespace sisrep {

/// The extra certification authorities a program folder may hold (PEM), trusted besides the
/// system's own: a distributor's server whose certificate comes from its own authority.
inline constexpr const char* kArquivoAutoridades = "certificados.pem";

/// True for an address that goes over TLS ("https://", in any case).
bool EnderecoSeguro(std::string_view endereco);

/// The "host[:port]" part of an address, for messages.
std::string_view ServidorDoEndereco(std::string_view endereco);

/// Sets `curl` for a TLS exchange: TLS 1.2 or newer, the server's certificate and host name
/// verified against the system's authorities plus those of the file `autoridades` (when it exists).
/// Redirects may only lead to https again: a secure address never falls back to plain text.
void ConfiguraTls(CURL* curl, const std::string& autoridades);

/// The Portuguese reason of a failure of `curl` refused by TLS (certificate not trusted, expired or
/// of another host, handshake refused, unreadable authorities file), naming `host`; empty when the
/// failure `codigo` is not one of TLS.
std::string MotivoFalhaTls(CURLcode codigo, CURL* curl, std::string_view host,
                           const std::string& autoridades);

} // namespace sisrep
