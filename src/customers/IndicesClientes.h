#pragma once

namespace sisrep {

class Conexao;

/// Creates, when missing, the program's own indexes behind the customer search and the order's
/// customer look-up: open documents by customer code, customers by code and by company name. They change no
/// result and not the schema version; run after the migrations and at the end of a synchronisation.
void CriaIndicesClientes(Conexao& conexao);

} // namespace sisrep
