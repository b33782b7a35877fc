#pragma once

#include "database/AlteraTamanhoCampos.h"
#include "database/Conexao.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The schema version this program brings DADOS.FRM to.
inline constexpr int kVersaoAtual = 81;

/// Empties the stamp of the last full refresh, so the next start synchronises everything.
inline constexpr std::string_view kForcaAtualizacao = "UPDATE TB_USUARIO SET ATUALIZACAO = ''";

/// One release-note row written by a step.
struct NotaPasso {
    int passo;
    const char* data;
    const char* titulo;
    const char* texto;
};

/// The release notes of every step, in the order they are written.
const std::vector<NotaPasso>& NotasVersao();

/// The statements of step `passo` (2..81), in order. Step 39 has none: its work is
/// AlteraTamanhoCampos on the product-code columns (see ExecutaPasso).
std::vector<std::string> ComandosPasso(int passo);

/// Runs step `passo` on the connection; `informa` receives AlteraTamanhoCampos's messages.
void ExecutaPasso(Conexao& conexao, int passo, const Informa& informa);

/// For N = 2 .. `ultimo`, runs step N when the counter is below N and then raises the counter by
/// one; returns the counter. From version 0 the counter therefore ends one short of `ultimo`.
/// Each step is its own transaction (a savepoint inside the caller's, if one is open) that also
/// writes the counter as the schema version; a step that throws leaves nothing of itself behind.
/// `depoisDoPasso` runs inside each step's transaction, after its statements (tests inject faults).
int AplicaPassos(Conexao& conexao, int versao, const Informa& informa, int ultimo = kVersaoAtual,
                 const std::function<void(int passo)>& depoisDoPasso = {});

} // namespace sisrep
