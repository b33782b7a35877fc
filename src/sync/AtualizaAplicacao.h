#pragma once

#include "common/Progresso.h"
#include "common/Rede.h"
#include "server/EnderecosDownload.h"
#include "sync/TrocaArquivos.h"

#include <string>

namespace sisrep {

/// The folder beside the program files where an update is downloaded, unpacked and checked before
/// anything of the program changes; removed at the end.
inline constexpr const char* kPastaPreparoAtualizacao = ".atualizacao";

/// Beside a user's copy of a program installed by the package: the version of the package's program
/// that the copy was installed over. The package's program runs the copy only while it still has that
/// version, so a package installed afterwards takes over.
inline constexpr const char* kArquivoVersaoPacote = "VersaoPacote.txt";

/// What the program update needs.
struct ParametrosAtualizacaoAplicacao {
    /// The folder of the program files, ending in "/": what the update replaces.
    std::string pastaPrograma;
    /// The program's own file name: a package without it would not start anything new.
    std::string programa;
    EnderecosDownload enderecos;
    /// Set by a program installed by the package, to its own version: written as
    /// kArquivoVersaoPacote among the new files. Empty (the source tree, a user's copy updating
    /// itself): the record already in the folder is left as it is.
    std::string versaoPacote;
    TemposRede tempos = kTemposDownload;
    /// The renames of the switch (tests make one fail).
    RenomeiaArquivo renomeia = RenomeiaArquivoPadrao;
};

/// @brief How the update ended: `MensagemErro` empty on success, else what went wrong (shown after
/// "Falha na atualização do sistema: ").
struct ResultadoAtualizacaoAplicacao {
    std::string MensagemErro;
};

/// The worker of the update window (`TAtualizaAplicacao`): downloads the package and its signature
/// from the primary address, else from the fallback; refuses a package whose signature does not
/// verify against the configured public key; unpacks it beside the program and checks it; then
/// makes the program (and every other program file: ELF or "#!") executable, which a package made
/// without Unix permissions does not say, and refuses one that still cannot run there; then
/// switches the files in with renames that are undone on any failure, so the old program stays whole
/// and working. On success each replaced file is kept as its ".BAK". Never throws.
ResultadoAtualizacaoAplicacao AtualizaAplicacao(const ParametrosAtualizacaoAplicacao& p,
                                                Progresso& progresso);

/// The version recorded in `<pasta>`kArquivoVersaoPacote, without blanks; empty when there is none.
std::string LeVersaoPacote(const std::string& pasta);

} // namespace sisrep
