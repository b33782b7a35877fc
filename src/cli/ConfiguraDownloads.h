#pragma once

#include "cli/Comandos.h"

#include <string>

namespace sisrep::cli {

/// True for the options of `configurar` that set the download addresses and the update key.
bool OpcaoDeDownload(const std::string& opcao);

/// `configurar` with download options: writes the addresses of pictures and updates, the public key
/// of the update packages and the brand's site into Conexao.ini (enciphered), keeping the rest.
int ComandoConfigurarDownloads(const ContextoCli& contexto);

} // namespace sisrep::cli
