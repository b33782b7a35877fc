/*
 * Gives the one session record, built on first call as a function-local static.
 */
#include "common/SessaoSistema.h"

namespace sisrep {

TSessaoSistema& SessaoSistema() {
    static TSessaoSistema sessao;
    return sessao;
}

} // namespace sisrep
