#pragma once

#include "sync/AtualizaAplicacao.h"

#include <string>
#include <vector>

namespace sisrep {

/// Replaces this process with `programa` and `argumentos`, its program folder kept through
/// SISREP_PASTA = `pasta`. Returns only when that could not be done, with the reason.
std::string ExecutaNaPasta(const std::string& programa, const std::vector<std::string>& argumentos,
                           const std::string& pasta);

/// After an update: the new program, with no arguments, on the same folder (ExecutaNaPasta).
std::string ReiniciaPrograma(const std::string& programa, const std::string& pasta);

/// Where an update of the running `executavel` goes. A program installed by the package updates the
/// user's copy in the program folder `pasta` (the system's files are never touched) and records its
/// own version beside it; any other program replaces the files of its own folder.
void DefineLocalAtualizacao(ParametrosAtualizacaoAplicacao& parametros, const std::string& executavel,
                            const std::string& pasta);

/// For a program installed by the package: the user's copy of `nome` in the program folder `pasta`
/// when a self-update put it there over this very package version (`versaoPacote`) and it can be
/// run; empty otherwise, and the package's own program runs. So an update survives a restart, and
/// a package installed afterwards, of whatever version, takes over.
std::string CopiaDoUsuario(const std::string& pasta, const std::string& nome,
                           const std::string& versaoPacote);

} // namespace sisrep
