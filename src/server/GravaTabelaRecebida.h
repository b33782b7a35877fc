#pragma once

#include "server/Tabela.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Conexao;
class Progresso;

/// Where one local column takes its value from: the server column `servidor` copied as it is, or
/// what `converte` computes from the received row. A null value is written as NULL; a server column
/// missing from the received table fails the write (ColunaRecebida).
struct MapeamentoCampo {
    std::string local;
    std::string servidor;
    std::function<ValorCampo(const Tabela&, std::size_t linha)> converte;
};

/// The position of column `nome` in a received table. A reply without a column the client maps is
/// not a reply to write: writing NULLs in its place would wipe prices, stock or names while the run
/// reports success. Throws ErroSisrep naming the column and the table.
std::size_t ColunaRecebida(const Tabela& recebida, std::string_view nome);

/// What happens to the local table before the rows go in.
enum class LimpezaTabela {
    Nenhuma,               ///< keep the rows (incremental steps delete their own keys)
    Apagar,                ///< DELETE FROM
    ApagarZerandoSequencia ///< DELETE FROM, then the automatic key counter back to 0
};

struct OpcoesGravacao {
    LimpezaTabela limpeza = LimpezaTabela::Apagar;
    /// Rows for which it answers false are not written (the gauge still advances).
    std::function<bool(const Tabela&, std::size_t linha)> filtro;
};

/// @brief Writes a received table into a local table, the routine every synchronisation step uses.
///
/// Runs inside the caller's transaction: clears the table as asked, prepares one INSERT with the
/// mapped columns and executes it for every row; text is cut to the local column's declared width
/// in characters, empty text is stored as NULL; the gauge advances by one per row. Returns the
/// number of rows written.
std::size_t GravaTabelaRecebida(Conexao& conexao, const Tabela& recebida, std::string_view tabelaLocal,
                                const std::vector<MapeamentoCampo>& mapeamento,
                                const OpcoesGravacao& opcoes = {}, Progresso* progresso = nullptr);

/// Declared width of each text column of a local table (VARCHAR(n), CHAR(n)...), 0 when none.
std::vector<std::pair<std::string, std::size_t>> LarguraColunas(Conexao& conexao, std::string_view tabela);

} // namespace sisrep
