#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace sisrep::servidor {

/// @brief A certificate and its private key, both as PEM text.
struct ParCertificado {
    std::string certificado;
    std::string chave;
};

/// A self-signed certification authority named `nome` (EC P-256, SHA-256), valid from an hour ago
/// for `validade`: what a distributor installs in its representatives' certificados.pem.
ParCertificado GeraAutoridade(const std::string& nome,
                              std::chrono::seconds validade = std::chrono::hours(24 * 825));

/// A server certificate signed by `autoridade` for `nomes` (host names and IP addresses, the first
/// one also its common name), valid from `inicio` to `fim`, both counted from now (negative: in the
/// past). Validity is checked against the system's time by TLS, so it is relative to it.
ParCertificado GeraCertificadoServidor(const ParCertificado& autoridade,
                                       const std::vector<std::string>& nomes,
                                       std::chrono::seconds inicio = -std::chrono::hours(1),
                                       std::chrono::seconds fim = std::chrono::hours(24 * 397));

/// Writes a demo set into `pasta`: autoridade.pem (to copy as the program folder's certificados.pem),
/// servidor.pem and servidor.chave for `nomes`. Throws ErroSisrep when a file cannot be written.
void GravaCertificadosDemo(const std::string& pasta, const std::vector<std::string>& nomes);

} // namespace sisrep::servidor
