#pragma once

#include <string>

namespace sisrep {

/// @brief An Ed25519 key pair, each key in hexadecimal: the public one goes into every install
/// (sisrep-cli configurar), the secret one stays with whoever publishes the update packages.
struct ParChavesAssinatura {
    std::string publica; ///< 64 hexadecimal digits
    std::string secreta; ///< 128 hexadecimal digits
};

/// A fresh key pair from the system's random source.
ParChavesAssinatura GeraParChavesAssinatura();

/// The signature of the file's bytes (Ed25519ph, read in blocks), 128 hexadecimal digits. Throws
/// ErroSisrep when the file cannot be read or the key is not a secret key in hexadecimal.
std::string AssinaArquivo(const std::string& arquivo, const std::string& chaveSecreta);

/// True when `assinatura` (hexadecimal; blanks and line breaks around it are ignored) is the
/// signature of the file's bytes under `chavePublica`. False for anything else: another file, another
/// key, a malformed signature or key, a file that cannot be read.
bool VerificaAssinaturaArquivo(const std::string& arquivo, const std::string& assinatura,
                               const std::string& chavePublica);

/// True when `chave` is a public key in hexadecimal (64 digits).
bool ChavePublicaValida(const std::string& chave);

} // namespace sisrep
