#pragma once

#include <string>

namespace sisrep {

/// The distributor's provisioning of an installed program: files that every user's program folder
/// takes at start (`sisrep-cli configurar` on a reference machine writes the first two).
inline constexpr const char* kPastaProvisionamento = "/etc/sisrep/";
/// Copied into a program folder that has none: the server, account and download addresses.
inline constexpr const char* kProvisionamentoConexao = "Conexao.ini";
/// Copied into a program folder that has none: the postal-code service.
inline constexpr const char* kProvisionamentoCep = "ServicoCep.ini";
/// The update public key in hexadecimal (what `sisrep-servidor --gerar-chaves` writes as PREFIXO.pub):
/// when present it is the key of every user, written into their Conexao.ini whenever it differs.
inline constexpr const char* kProvisionamentoChave = "atualizacao.pub";

/// Brings the provisioning of `origem` (a folder ending in "/") into the program folder `pasta`.
/// Every file present is checked first (it reads, its values decipher, the key is a key); one that
/// fails is an ErroSisrep "Arquivo <path> inválido: <why>" and nothing at all is written. Each file
/// is written under a working name and renamed into place, so none is ever left half copied.
/// A user's own Conexao.ini or ServicoCep.ini is never replaced; only the key is brought in.
/// Returns the names of the files written.
std::string AplicaProvisionamento(const std::string& origem, const std::string& pasta);

} // namespace sisrep
