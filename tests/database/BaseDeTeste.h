#pragma once

// Test support: a DADOS.FRM at any schema version, built the way the installer and the earlier
// program versions built it (base tables, then the steps up to that version).

#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"

#include <string>

namespace sisrep::test {

inline void CriaBaseNaVersao(const std::string& caminho, int versao) {
    Conexao conexao(caminho, true);
    // Only the setup skips the disk flushes; the routines under test run with the defaults.
    conexao.Executa("PRAGMA synchronous = OFF");
    CriaEsquemaBase(conexao);
    if (versao > kVersaoBase)
        AplicaPassos(conexao, kVersaoBase, {}, versao);
    conexao.GravaVersaoEsquema(versao);
}

inline std::string TextoConsulta(Conexao& conexao, const std::string& sql) {
    Comando comando = conexao.Prepara(sql);
    return comando.Proxima() ? comando.TextoColuna(0) : std::string("<sem linha>");
}

} // namespace sisrep::test
