#pragma once

#include "common/Progresso.h"
#include "common/Rede.h"
#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"

#include <functional>
#include <string>

namespace sisrep {

class Conexao;
class ConexaoRest;

/// The advertising package, fetched at every refresh.
inline constexpr const char* kPacotePropaganda = "imagens_fundorep.zip";

/// What the image refresh needs besides its connections.
struct ParametrosAtualizaImagens {
    DadosConexao dados;
    /// A copy of the session: `CodigoVendedor`, `TipoSistema`, `ServidorPreferido`, `PastaImagens`,
    /// `ExtensaoImagem`.
    TSessaoSistema sessao;
    /// The base address of the packages (EnderecosDownload::imagens).
    std::string enderecoImagens;
    /// Reinstall every package the server lists ("Baixar todos arquivos de imagens").
    bool todos = false;
    /// The operating system's Internet check, asked after each package (tests replace it).
    std::function<bool()> conectadoInternet;
    TemposRede tempos = kTemposDownload;
};

/// @brief How the refresh ended.
struct ResultadoAtualizaImagens {
    /// Empty on success, else the text the main window shows after "Erro na atualização das
    /// imagens: ".
    std::string mensagem;
    /// An error inside the work (the synchronisation's failure flag).
    bool falhaAtualizacao = false;
    /// The endpoint that answered (1 or 2), 0 when none did.
    int servidorPreferido = 0;
    bool propagandaInstalada = false;
    int pacotesListados = 0;
    int pacotesInstalados = 0;
    /// Packages that could not be fetched or unpacked: not recorded, so the next refresh tries again.
    int pacotesComFalha = 0;
};

/// The image refresh: the advertising package first (unpacked aside and checked before the old
/// slideshow files are removed), then every package that `AtualizaImagensJSON` lists and
/// TB_ARQUIVO_IMAGENS does not hold yet (all of them, the table emptied first, with `todos`), each
/// recorded once it unpacked. A package name with a folder in it is refused. Never throws: every
/// outcome is in the result. `local` is the worker's own connection; progress gets one log line per
/// package and the gauge (maximum: packages + 1), and is asked between packages whether to stop.
ResultadoAtualizaImagens AtualizaImagens(Conexao& local, ConexaoRest& rest,
                                         const ParametrosAtualizaImagens& p, Progresso& progresso);

} // namespace sisrep
