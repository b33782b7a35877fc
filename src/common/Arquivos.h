#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>

namespace sisrep {

/// @brief What one package may unpack to, against a zip bomb: packages come from a download host.
struct LimitesDescompactacao {
    /// The unpacked files together, in bytes.
    std::uint64_t bytes = 200ULL * 1024 * 1024;
    /// Unpacked bytes per packed byte over the whole package (pictures and programs stay far below).
    double razao = 100;
    /// Below this many unpacked bytes the ratio is not checked: so small a package is no bomb, and a
    /// few kilobytes of text may well pack beyond 100 to 1.
    std::uint64_t minimoRazao = 1024 * 1024;
};

/// Extracts every entry of the zip file into `pasta`, creating subfolders. False on any error,
/// with the Portuguese reason in `mensagem` when given. Every entry is checked before anything is
/// written: an entry whose path would leave `pasta` ("../x", "/etc/x"), a symbolic link, or a
/// package beyond `limites` refuses the whole package and the message says why. The limits are
/// enforced on the bytes really unpacked too, not only on the sizes the package declares. Each
/// file is written under a temporary name and then renamed, so a failure never leaves a
/// half-written file in place of a good one. Files are written 0644, or 0755 when the package
/// marks them executable.
bool DescompactaZip(const std::string& zip, const std::string& pasta, std::string* mensagem = nullptr,
                    const LimitesDescompactacao& limites = {});

/// Writes a file received from the server as a JSON array: element 0 the file's bytes as decimal
/// numbers separated by ",", element 1 the byte count, element 2 the file name. Creates `pasta`
/// (with its parents) when missing and returns the name. Throws ErroSisrep on a malformed array or
/// a name that would leave `pasta`.
std::string SalvaArquivoRecebido(const nlohmann::json& arquivo, const std::string& pasta);

/// True when `nome` (with "\" read as "/") is a relative path that stays inside its folder.
bool CaminhoDentroDaPasta(const std::string& nome);

} // namespace sisrep
