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

/// What the program update needs.
struct ParametrosAtualizacaoAplicacao {
    /// The folder of the program files, ending in "/": what the update replaces.
    std::string pastaPrograma;
    /// The program's own file name: a package without it would not start anything new.
    std::string programa;
    EnderecosDownload enderecos;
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
/// switches the files in with renames that are undone on any failure, so the old program stays whole
/// and working. On success each replaced file is kept as its ".BAK". Never throws.
ResultadoAtualizacaoAplicacao AtualizaAplicacao(const ParametrosAtualizacaoAplicacao& p,
                                                Progresso& progresso);

} // namespace sisrep
