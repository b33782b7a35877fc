/*
 * Builds the one-row release-note INSERT as plain SQL text. The version always comes from
 * kVersaoNotas, and every value, version included, goes through TextoSql before it is appended.
 */
#include "database/NotaVersao.h"

#include "common/FiltrosSql.h"

namespace sisrep {

std::string ComandoNotaVersao(std::string_view data, std::string_view titulo, std::string_view texto) {
    std::string comando =
        "INSERT INTO     TB_VERSOES (    VERSAO,    DATA,    TITULO,    HISTORICO ) VALUES ( ";
    comando += TextoSql(kVersaoNotas);
    comando += ", ";
    comando += TextoSql(data);
    comando += ", ";
    comando += TextoSql(titulo);
    comando += ", ";
    comando += TextoSql(texto);
    comando += ");";
    return comando;
}

} // namespace sisrep
