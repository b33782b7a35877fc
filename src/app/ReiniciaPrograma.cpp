/*
 * Replaces the running process with another program while keeping its program folder, and decides
 * where a self-update writes. Installed programs update a copy in the user's folder and record the
 * package version. CopiaDoUsuario later uses that version to accept that copy only while the same
 * package version is installed.
 */
#include "app/ReiniciaPrograma.h"

#include "common/PastaSistema.h"
#include "common/SessaoSistema.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace sisrep {

std::string ExecutaNaPasta(const std::string& programa, const std::vector<std::string>& argumentos,
                           const std::string& pasta) {
    // Set before execv so the new image inherits the folder through its environment.
    if (::setenv("SISREP_PASTA", pasta.c_str(), 1) != 0)
        return std::strerror(errno);
    std::vector<std::string> textos{programa};
    textos.insert(textos.end(), argumentos.begin(), argumentos.end());
    std::vector<char*> vetor;
    for (std::string& texto : textos)
        vetor.push_back(texto.data());
    vetor.push_back(nullptr);
    ::execv(programa.c_str(), vetor.data());
    return std::strerror(errno);
}

std::string ReiniciaPrograma(const std::string& programa, const std::string& pasta) {
    return ExecutaNaPasta(programa, {}, pasta);
}

void DefineLocalAtualizacao(ParametrosAtualizacaoAplicacao& parametros, const std::string& executavel,
                            const std::string& pasta) {
    const std::filesystem::path caminho(executavel);
    parametros.programa = caminho.filename().string();
    // Installed: the user's folder plus this package's version. Otherwise: the executable's own
    // folder, with no version.
    if (ProgramaInstalado(executavel)) {
        parametros.pastaPrograma = NormalizaPasta(pasta);
        parametros.versaoPacote = kVersaoSistema;
    } else {
        parametros.pastaPrograma = NormalizaPasta(caminho.parent_path().string());
        parametros.versaoPacote.clear();
    }
}

std::string CopiaDoUsuario(const std::string& pasta, const std::string& nome,
                           const std::string& versaoPacote) {
    const std::string copia = NormalizaPasta(pasta) + nome;
    std::error_code erro;
    if (!std::filesystem::is_regular_file(copia, erro) || ::access(copia.c_str(), X_OK) != 0)
        return {};
    // A copy recorded against another package version is ignored, so a newer package install takes
    // over.
    if (LeVersaoPacote(pasta) != versaoPacote)
        return {};
    return copia;
}

} // namespace sisrep
