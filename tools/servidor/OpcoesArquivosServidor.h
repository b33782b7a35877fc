#pragma once

#include "ArquivosDownload.h"

#include <string>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

/// @brief The options of sisrep-servidor for its download host, the demo pictures and the keys of the
/// update packages.
struct OpcoesArquivos {
    std::string downloads;     ///< --downloads PASTA
    bool gerarImagens = false; ///< --gerar-imagens
    std::string gerarChaves;   ///< --gerar-chaves PREFIXO
    std::string assinar;       ///< --assinar PACOTE
    std::string chave;         ///< --chave ARQUIVO

    /// Only keys or a signature are asked for: nothing is served.
    bool SoChaves() const { return !gerarChaves.empty() || !assinar.empty(); }
};

/// Takes these options out of the command line (`argc` shrinks), so that the others read as before.
/// Throws std::invalid_argument on a wrong use.
OpcoesArquivos ExtraiOpcoesArquivos(int& argc, char** argv);

/// The help of these options, printed after the server's own.
std::string AjudaArquivos();

/// --gerar-chaves and --assinar: does them, says what it wrote, and returns the exit code.
int ExecutaChaves(const OpcoesArquivos& opcoes);

/// The folder served under /downloads/: --downloads, else "downloads" beside the store `banco`.
std::string PastaDownloads(const OpcoesArquivos& opcoes, const std::string& banco);

/// Draws the demo pictures into `pasta` (see GeraImagensDemo), with Qt's application object on the
/// offscreen platform for as long as it takes: the pictures carry text, and no display is needed.
void GeraImagensServidor(Conexao& banco, const std::string& pasta, char* programa);

} // namespace sisrep::servidor
