#pragma once

#include <string>

namespace sisrep::servidor {

/// Writes a fresh Ed25519 key pair: `prefixo` + ".pub" (the public key, for `sisrep-cli configurar
/// --chave-publica`) and `prefixo` + ".chave" (the secret key, readable by its owner only). Refuses
/// to replace an existing secret key: every install trusts the public key that goes with it.
/// Returns the public key. Throws ErroSisrep.
std::string GravaParChaves(const std::string& prefixo);

/// Writes `pacote` + ".sig", the signature of the package under the secret key kept in the file
/// `arquivoChave`, and returns the signature's path. Throws ErroSisrep.
std::string AssinaPacote(const std::string& pacote, const std::string& arquivoChave);

} // namespace sisrep::servidor
