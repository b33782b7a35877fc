#pragma once

#include "server/GravaTabelaRecebida.h"

#include <cstddef>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;
class Progresso;
class Tabela;

/// The mapping of a received product row to `TB_PRODUTO`.
std::vector<MapeamentoCampo> MapeamentoProdutos();

/// True for a received row that only tells that the product was deleted ("EXCLUIR").
bool ProdutoExcluido(const Tabela& produtos, std::size_t linha);

/// A full product load into `TB_PRODUTO`, inside the caller's transaction: the table emptied and its
/// counter reset, the rows, then the removal of repeated codes, then the empty application and the
/// stock flag. `literal` runs the statements one after another as written; otherwise the same table
/// content is produced in one pass (ids, repeated codes and the two flags computed before the insert,
/// the two indexes built once after it) while a second thread converts the next rows.
void GravaCargaCompletaProdutos(Conexao& conexao, const Tabela& produtos, bool literal, Progresso* progresso);

/// An incremental product load: every received code deleted first, then the rows that are not
/// "EXCLUIR" inserted, then the removal of repeated codes and the two flags.
void GravaCargaIncrementalProdutos(Conexao& conexao, const Tabela& produtos, Progresso* progresso);

/// The clean-up after any load: the repeated codes (the highest id stays), the empty application and
/// the stock flag.
void FinalizaCargaProdutos(Conexao& conexao);

} // namespace sisrep
