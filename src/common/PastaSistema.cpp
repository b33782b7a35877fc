#include "common/PastaSistema.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace sisrep {

std::string NormalizaPasta(std::string pasta) {
    std::replace(pasta.begin(), pasta.end(), '\\', '/');
    if (!pasta.empty() && pasta.back() != '/')
        pasta += '/';
    return pasta;
}

std::string PastaSistema() {
    if (const char* definida = std::getenv("SISREP_PASTA"); definida && *definida)
        return NormalizaPasta(definida);
    std::error_code erro;
    const auto executavel = std::filesystem::read_symlink("/proc/self/exe", erro);
    if (erro)
        return NormalizaPasta(std::filesystem::current_path().string());
    return NormalizaPasta(executavel.parent_path().string());
}

} // namespace sisrep
