/*
 * Turns a std::error_code into the short Portuguese phrase a representative reads, for a handful
 * of errno values; any other code keeps the library's own message.
 */
#include "common/ErroSistema.h"

#include <cerrno>

namespace sisrep {

std::string DescreveErroSistema(const std::error_code& erro) {
    // Only generic and system codes carry errno values, so codes of any other category skip the
    // switch.
    if (erro.category() == std::generic_category() || erro.category() == std::system_category()) {
        switch (erro.value()) {
        case EACCES:
        case EPERM:
            return "permissão negada";
        case ENOSPC:
        case EDQUOT:
            return "disco cheio";
        case EROFS:
            return "o disco é somente para leitura";
        case ENOTDIR:
        case EEXIST:
            return "há um arquivo com esse nome no caminho";
        case ENAMETOOLONG:
            return "o caminho é longo demais";
        default:
            break;
        }
    }
    return erro.message();
}

} // namespace sisrep
