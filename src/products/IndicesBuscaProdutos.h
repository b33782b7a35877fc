#pragma once

#include "database/Conexao.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The search texts that the catalogue's own indexes cover.
enum class IndiceBusca {
    Codigo,            ///< TB_PRODUTO.CODIGO
    Descricao,         ///< the joined description texts without punctuation (words of "Produto")
    Montadora,         ///< the joined description texts with the vehicle maker ("Montadora:")
    Original,          ///< TB_PRODUTO.ORIGINAL without ".,/- "
    IdFornecedor,      ///< TB_PRODUTO.IDFORNECEDOR without ".,/- "
    CodigoOriginal,    ///< TB_CODIGO_ORIGINAL.ORIGINAL without ".,/- " (per product code)
    FornecedorProduto, ///< TB_FORNECEDOR_PRODUTO.CODIGOFORNECEDOR without ".,/- " (per product code)
    ItensConcorrentes, ///< TB_ITENS_CONCORRENTES.CODIGO_PRO_CONCORRENTE without ".,/- " (per product code)
};

// @brief Search indexes of our own over the catalogue tables, so that the "%text%" searches of the
// catalogue do not scan the tables with nested REPLACE calls.
//
// Each search text is a contentless FTS5 trigram table. Triggers on the catalogue tables queue the key
// of every inserted or updated row, and clear the index when its table is emptied; a search takes the
// queued rows as candidates too, so the index always covers every current row (stale texts of deleted
// rows may linger until the next rebuild; they only add candidates). The catalogue therefore uses an
// index only to pick candidate products and still applies its literal conditions to them: the result
// is exactly the literal one. Nothing here changes the schema version.

/// Creates the search indexes and fills them from the tables when any of their objects is missing;
/// otherwise moves the queued rows into them. One savepoint (it may run inside the caller's
/// transaction). Run after the migrations and at the end of a synchronisation.
void CriaIndicesBuscaProdutos(Conexao& conexao);
/// Refills the indexes from the tables (drops the stale texts); for the end of a synchronisation.
void ReconstroiIndicesBuscaProdutos(Conexao& conexao);
/// Drops every object of the search indexes (the catalogue falls back to its literal conditions).
void RemoveIndicesBuscaProdutos(Conexao& conexao);
/// True when every table, trigger and index of the search indexes exists.
bool IndicesBuscaProdutosAtivos(Conexao& conexao);

/// A 128-bit fingerprint of a row's searched texts.
struct ImpressaoBusca {
    std::uint64_t a = 0;
    std::uint64_t b = 0;
    bool operator==(const ImpressaoBusca&) const = default;
};

/// The columns a catalogue table's search texts are made of, in fingerprint order (none for a table
/// without search texts).
std::vector<std::string> ColunasTextoBusca(std::string_view tabela);

/// The fingerprint of one row from its values of ColunasTextoBusca, each null or text as stored.
ImpressaoBusca ImpressaoTextos(const std::vector<std::optional<std::string_view>>& textos);

/// @brief A bulk rewrite of one catalogue table with its search triggers taken off: DELETE FROM the
/// table no longer visits each row, and only the rows whose searched texts the index does not already
/// hold under their key are queued, not the whole table.
///
/// Works inside the caller's transaction, whose rollback puts the triggers back. Without Conclui the
/// triggers stay off until that rollback. Nothing happens for a table without search texts or while
/// its index objects are missing (CriaIndicesBuscaProdutos then rebuilds them from the tables).
class RecargaIndicesBusca {
public:
    enum class Comparacao {
        /// The constructor notes every row's key and fingerprint; Conclui queues the pairs that are new.
        Impressoes,
        /// The caller compares its rows itself (ImpressaoTextos) and names the keys to queue.
        PeloChamador,
    };

    RecargaIndicesBusca(Conexao& conexao, std::string_view tabela,
                        Comparacao comparacao = Comparacao::Impressoes);
    RecargaIndicesBusca(const RecargaIndicesBusca&) = delete;
    RecargaIndicesBusca& operator=(const RecargaIndicesBusca&) = delete;

    /// False when nothing is kept (no search texts, or the index objects are missing).
    bool Ativa() const { return m_origem != nullptr; }
    /// With Comparacao::PeloChamador: a key whose row is new or changed.
    void Enfileira(std::int64_t chave) { m_chaves.push_back(chave); }
    /// Queues the keys of the new and changed rows, and puts the triggers back.
    void Conclui();

private:
    Conexao& m_conexao;
    const void* m_origem = nullptr;
    Comparacao m_comparacao;
    std::vector<std::int64_t> m_chaves;
};

/// A sub-select giving a superset of the rows whose text matches every LIKE pattern of `padroes`:
/// product ids (`IDPRODUTO`) for the TB_PRODUTO texts, product codes for the other three. Nothing
/// when no pattern has a run of three characters without wildcards (the index cannot help then).
std::optional<std::string> SubconsultaCandidatos(IndiceBusca indice, const std::vector<std::string>& padroes);

/// The FTS5 query (trigrams joined by AND) for LIKE patterns; empty when none has three characters.
std::string ConsultaTrigramas(const std::vector<std::string>& padroes);

} // namespace sisrep
