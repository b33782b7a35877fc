/*
 * Reads the company's tax regime and state for pricing.
 */
#include "orders/ParametrosPrecificacao.h"

namespace sisrep {

DadosFiscaisEmpresa LeDadosFiscaisEmpresa(Conexao& conexao) {
    DadosFiscaisEmpresa empresa;
    // With several rows, LIMIT 1 takes whichever row SQLite returns first.
    Comando consulta = conexao.Prepara("SELECT REGIME, ESTADO FROM TB_EMPRESA LIMIT 1");
    if (consulta.Proxima()) {
        empresa.REGIME = consulta.TextoColuna(0);
        empresa.ESTADO = consulta.TextoColuna(1);
    }
    return empresa;
}

} // namespace sisrep
