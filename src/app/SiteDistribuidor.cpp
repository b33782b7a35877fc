/*
 * Reads the first non-null company web site, or empty text when no row has one.
 */
#include "app/SiteDistribuidor.h"

#include "database/Conexao.h"

namespace sisrep {

std::string SiteDistribuidor(Conexao& conexao) {
    auto consulta = conexao.Prepara("SELECT SITE FROM TB_EMPRESA WHERE SITE IS NOT NULL LIMIT 1");
    return consulta.Proxima() ? consulta.TextoColuna(0) : std::string();
}

} // namespace sisrep
