/*
 * Decides the program's data folder. The inputs are gathered into an OrigemPasta from the
 * environment and /proc/self/exe, so PastaSistemaDe can be fed any origin. An explicit
 * SISREP_PASTA wins. A package install, recognised by a marker file beside the executable, uses
 * the per-user XDG folder. Otherwise the executable's own folder is used, or the working folder
 * when the executable path is unknown.
 */
#include "common/PastaSistema.h"

#include "common/Erro.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace sisrep {

namespace {

std::string Variavel(const char* nome) {
    const char* valor = std::getenv(nome);
    // A variable that is set but empty reads the same as an unset one.
    return valor ? valor : "";
}

} // namespace

std::string NormalizaPasta(std::string pasta) {
    // An empty string stays empty: no "/" is added.
    std::replace(pasta.begin(), pasta.end(), '\\', '/');
    if (!pasta.empty() && pasta.back() != '/')
        pasta += '/';
    return pasta;
}

std::string ExecutavelAtual() {
    std::error_code erro;
    const fs::path executavel = fs::read_symlink("/proc/self/exe", erro);
    return erro ? std::string() : executavel.string();
}

OrigemPasta OrigemPastaAtual() {
    return {Variavel("SISREP_PASTA"), Variavel("XDG_DATA_HOME"), Variavel("HOME"), ExecutavelAtual()};
}

bool ProgramaInstalado(const std::string& executavel) {
    if (executavel.empty())
        return false;
    std::error_code erro;
    // For "/usr/bin/sisrep" this probes "/usr/bin/../share/sisrep/pasta-do-usuario".
    return fs::is_regular_file(fs::path(executavel).parent_path() / kMarcaPastaUsuario, erro);
}

std::string PastaUsuario(const OrigemPasta& origem) {
    // A relative XDG_DATA_HOME is to be ignored: it would follow the working folder.
    if (!origem.xdgDataHome.empty() && origem.xdgDataHome.front() == '/')
        return NormalizaPasta(origem.xdgDataHome) + "sisrep/";
    if (!origem.home.empty())
        return NormalizaPasta(origem.home) + ".local/share/sisrep/";
    throw ErroSisrep("Não foi possível determinar a pasta do sistema deste usuário: nem XDG_DATA_HOME nem "
                     "HOME estão definidas.");
}

std::string PastaSistemaDe(const OrigemPasta& origem) {
    if (!origem.sisrepPasta.empty())
        return NormalizaPasta(origem.sisrepPasta);
    if (ProgramaInstalado(origem.executavel))
        return PastaUsuario(origem);
    // This current_path overload throws std::filesystem_error if the working folder cannot be
    // read.
    if (origem.executavel.empty())
        return NormalizaPasta(fs::current_path().string());
    return NormalizaPasta(fs::path(origem.executavel).parent_path().string());
}

std::string PastaSistema() {
    return PastaSistemaDe(OrigemPastaAtual());
}

} // namespace sisrep
