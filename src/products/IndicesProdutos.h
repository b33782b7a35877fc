#pragma once

namespace sisrep {

class Conexao;

/// Creates, when missing, the program's own index of products by similar group: the catalogue reads
/// the current product's similar products at every move through its grid, which otherwise scans the
/// whole catalogue. It changes no result and not the schema version; run after the migrations and at
/// the end of a synchronisation.
void CriaIndicesProdutos(Conexao& conexao);

} // namespace sisrep
