#pragma once

namespace sisrep {

class Conexao;

/// Creates, when missing, the program's own index of order items by order: every item entry,
/// total and repricing reads one order's items, which otherwise scans every item ever typed.
/// It changes no result and not the schema version; run after the migrations.
void CriaIndicesPedidos(Conexao& conexao);

} // namespace sisrep
