#pragma once

#include <filesystem>
#include <functional>

namespace sisrep {

/// How one file is moved during the switch: a rename inside one file system. Throws on failure
/// (std::filesystem::filesystem_error); tests replace it to fail at a chosen step.
using RenomeiaArquivo =
    std::function<void(const std::filesystem::path& de, const std::filesystem::path& para)>;

/// std::filesystem::rename.
void RenomeiaArquivoPadrao(const std::filesystem::path& de, const std::filesystem::path& para);

/// Switches the program folder `programa` to the files of `novos` (same relative names; `novos`,
/// `antigos` and `programa` on one file system): each file that exists goes aside into `antigos`,
/// then the new one takes its place; folders are created as needed. Every step is a rename and is
/// undone, in reverse, when a later one fails: the folder is then as it was, and the error
/// (ErroSisrep) names the file that could not be switched. Files of the folder that the package does
/// not carry are never touched.
void TrocaArquivos(const std::filesystem::path& novos, const std::filesystem::path& antigos,
                   const std::filesystem::path& programa,
                   const RenomeiaArquivo& renomeia = RenomeiaArquivoPadrao);

/// After a switch: each file put aside in `antigos` becomes its ".BAK" in `programa` (an older
/// ".BAK" of it is replaced). Best effort: a backup that cannot be kept costs nothing but itself.
void GuardaCopiasBak(const std::filesystem::path& antigos, const std::filesystem::path& programa);

} // namespace sisrep
