#pragma once

#include "server/GravaTabelaRecebida.h"
#include "server/Tabela.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;
class Progresso;

/// The mapping of a received product row to `TB_PRODUTO`.
std::vector<MapeamentoCampo> MapeamentoProdutos();

/// True for a received row that only tells that the product was deleted ("EXCLUIR").
bool ProdutoExcluido(const Tabela& produtos, std::size_t linha);

/// How the product step writes what it receives.
enum class CargaProdutos {
    /// A full load in one pass: each row gets the id the literal statements would give it, a repeated
    /// code drops its earlier row at once, the application and the stock flag are written as the two
    /// UPDATEs would leave them, the indexes and the search triggers are off during the load (only the
    /// rows whose searched texts changed are queued for the search indexes).
    Completa,
    /// A full load with the statements run one after another as written: the table emptied and its
    /// counter reset, the rows inserted, the repeated codes removed, the two UPDATEs.
    CompletaLiteral,
    /// An incremental load: every received code's old row deleted, the rows that are not "EXCLUIR"
    /// inserted, the repeated codes removed, the two UPDATEs touching only the rows they change.
    Incremental,
    /// The incremental load with its statements as written (each UPDATE over the whole table).
    IncrementalLiteral,
};

/// @brief The product step's writes while the reply arrives, inside the caller's transaction. Every
/// kind leaves the same table content and counter as its literal statements.
class GravacaoProdutos {
public:
    GravacaoProdutos(Conexao& conexao, CargaProdutos carga, Progresso* progresso);
    ~GravacaoProdutos();
    GravacaoProdutos(const GravacaoProdutos&) = delete;
    GravacaoProdutos& operator=(const GravacaoProdutos&) = delete;

    /// Before the call: the stock flags of the rows already there ("UPDATE TB_PRODUTO SET
    /// TEM_ESTOQUE_FILIAL = 'N', TEM_ESTOQUE_PADRAO = 'N'", skipped by the full load in one pass, whose
    /// old rows all go) and, for that load, the notes of the search indexes.
    void Prepara();
    /// The received table's columns and declared rows.
    void Inicio(const Tabela& colunas, std::size_t linhas);
    /// The next rows; `primeira` is the position of the block's first row.
    void Bloco(Tabela bloco, std::size_t primeira);
    /// After the last block (also for a table without rows).
    void Fim();

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

/// A whole received table through GravacaoProdutos (Prepara included), in blocks as a reply brings them.
void GravaProdutos(Conexao& conexao, const Tabela& produtos, CargaProdutos carga, Progresso* progresso);

/// The clean-up after a load: the repeated codes (the highest id stays), the empty application and the
/// stock flag (`literal` false: written only on the rows it changes).
void FinalizaCargaProdutos(Conexao& conexao, bool literal = true);

} // namespace sisrep
