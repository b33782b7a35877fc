#pragma once

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace sisrep {

/// Extracts every entry of the zip file into `pasta`, creating subfolders. False on any error,
/// with the Portuguese reason in `mensagem` when given. Every entry name is checked before
/// anything is written: an entry whose path would leave `pasta` ("../x", "/etc/x") refuses the
/// whole package and the message names it. Each file is written under a temporary name and then
/// renamed, so a failure never leaves a half-written file in place of a good one.
bool DescompactaZip(const std::string& zip, const std::string& pasta, std::string* mensagem = nullptr);

/// Writes a file received from the server as a JSON array: element 0 the file's bytes as decimal
/// numbers separated by ",", element 1 the byte count, element 2 the file name. Creates `pasta`
/// (with its parents) when missing and returns the name. Throws ErroSisrep on a malformed array or
/// a name that would leave `pasta`.
std::string SalvaArquivoRecebido(const nlohmann::json& arquivo, const std::string& pasta);

/// True when `nome` (with "\" read as "/") is a relative path that stays inside its folder.
bool CaminhoDentroDaPasta(const std::string& nome);

} // namespace sisrep
