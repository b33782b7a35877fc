#pragma once

#include <string>

namespace sisrep {

/// Beside a program installed by the package (`<prefix>/bin/`), relative to its folder: the file
/// whose presence says that each user's program folder is their own, not the executable's.
inline constexpr const char* kMarcaPastaUsuario = "../share/sisrep/pasta-do-usuario";

/// @brief Where the program folder comes from: the values of `SISREP_PASTA`, `XDG_DATA_HOME` and
/// `HOME` (empty when unset) and the running executable's path.
struct OrigemPasta {
    std::string sisrepPasta;
    std::string xdgDataHome;
    std::string home;
    std::string executavel;
};

/// This process's origin: its environment and /proc/self/exe.
OrigemPasta OrigemPastaAtual();

/// The path of the running executable (/proc/self/exe), empty when it cannot be read.
std::string ExecutavelAtual();

/// Whether `executavel` was installed by the package (kMarcaPastaUsuario beside it).
bool ProgramaInstalado(const std::string& executavel);

/// The per-user program folder of an installed program: `$XDG_DATA_HOME/sisrep/` (an absolute
/// `XDG_DATA_HOME` only, as the XDG rules say), else `$HOME/.local/share/sisrep/`. Without either,
/// an ErroSisrep that says so.
std::string PastaUsuario(const OrigemPasta& origem);

/// The program folder, ending in "/": `SISREP_PASTA` when set; else, for a program installed by the
/// package, PastaUsuario; else the executable's folder (the source tree, a copied program).
std::string PastaSistemaDe(const OrigemPasta& origem);

/// PastaSistemaDe(OrigemPastaAtual()).
std::string PastaSistema();

/// Appends "/" when missing and turns every "\" into "/".
std::string NormalizaPasta(std::string pasta);

} // namespace sisrep
