#pragma once

#include <string>

namespace sisrep {

/// @brief Where the program fetches its pictures and its updates, and the key that update packages
/// must be signed with. Kept enciphered in Conexao.ini (section "Downloads"); held here in clear.
struct EnderecosDownload {
    /// Base address of the advertising and picture packages; the package name is appended.
    std::string imagens;
    /// Base addresses of the update package: the primary one, then the fallback.
    std::string atualizacao;
    std::string atualizacaoAlternativa;
    /// File name of the update package; its signature is the same name + ".sig".
    std::string pacoteAtualizacao;
    /// Ed25519 public key (hexadecimal) that every update package must verify against; empty: no
    /// update can be installed.
    std::string chavePublica;
    /// The brand's web site, opened by the main window's brand label; empty: the label opens nothing.
    std::string siteMarca;
    /// In clear, not stored: the program folder's certificados.pem, trusted besides the system's
    /// authorities for an https:// address.
    std::string certificados;
};

inline constexpr const char* kPacoteAtualizacaoPadrao = "sisrep-atualizacao.zip";

/// The addresses of `<pasta>Conexao.ini`. Each one missing there is taken from the configured
/// application server (http://host A:port A/downloads/, what the reference server serves; https://
/// when host A is an https address); the package name defaults to kPacoteAtualizacaoPadrao and the
/// key to none. A file that cannot be read is an ErroSisrep.
EnderecosDownload LeEnderecosDownload(const std::string& pasta);

/// Writes the values given (not empty) into the section "Downloads" of `<pasta>Conexao.ini`,
/// enciphered; every other value of the file stays as it was, so a value never given keeps following
/// the configured server.
void GravaEnderecosDownload(const std::string& pasta, const EnderecosDownload& enderecos);

/// `endereco` ending in "/", so that a file name can be appended.
std::string BaseDownload(std::string endereco);

} // namespace sisrep
