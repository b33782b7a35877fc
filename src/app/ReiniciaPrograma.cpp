#include "app/ReiniciaPrograma.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace sisrep {

std::string ReiniciaPrograma(const std::string& programa, const std::string& pasta) {
    if (::setenv("SISREP_PASTA", pasta.c_str(), 1) != 0)
        return std::strerror(errno);
    std::string nome = programa;
    char* argumentos[] = {nome.data(), nullptr};
    ::execv(programa.c_str(), argumentos);
    return std::strerror(errno);
}

} // namespace sisrep
