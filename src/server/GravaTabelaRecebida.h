#pragma once

#include "server/Tabela.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Comando;
class Conexao;
class Progresso;

/// Where one local column takes its value from: the server column `servidor` copied as it is, what
/// `converte` computes from the received row, or (`posicao`) the row's position in the received
/// table counting from 1. A null value is written as NULL; a server column missing from the
/// received table fails the write (ColunaRecebida). The rows come in blocks: `converte` gets the
/// block and the row's place in it.
struct MapeamentoCampo {
    /// What `converte` does when it is one of the plain conversions of the server column (null stays
    /// null): the writers then read the value in place, without the call and its copies.
    enum class Simples {
        Nenhuma,
        Texto,   ///< its text, the first `primeiros` characters (0: all), trimmed when `apara`
        Real,    ///< its number (a text read as one)
        Inteiro, ///< its integer
    };

    std::string local;
    std::string servidor;
    std::function<ValorCampo(const Tabela&, std::size_t linha)> converte;
    bool posicao = false;
    Simples simples = Simples::Nenhuma;
    std::size_t primeiros = 0;
    bool apara = false;
};

/// @brief A value as a writer binds it: null, integer, double or text (a view that lives as long as
/// the block and the `guarda` string given to ValorSimples).
struct ValorLigavel {
    enum class Tipo { Nulo, Inteiro, Real, Texto };
    Tipo tipo = Tipo::Nulo;
    std::int64_t inteiro = 0;
    double real = 0;
    std::string_view texto;
};

/// The value of a plain mapping (MapeamentoCampo::simples) read from column `coluna` of the row,
/// text cut to `largura` characters too (0: no limit). Gives what `converte` would, cut as the writers cut.
ValorLigavel ValorSimples(const MapeamentoCampo& campo, std::size_t coluna, const Tabela& bloco,
                          std::size_t linha, std::size_t largura, std::string& guarda);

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

/// @brief The values of the received rows as the writers store them, one per mapped column in
/// mapping order: text cut to the local column's declared width in characters, empty text and a NaN
/// as null (SQLite stores both so), a Boolean as 0 or 1.
class ConversaoLinhas {
public:
    ConversaoLinhas(Conexao& conexao, const std::string& tabelaLocal,
                    std::vector<MapeamentoCampo> mapeamento);
    ConversaoLinhas(const ConversaoLinhas&) = delete;
    ConversaoLinhas& operator=(const ConversaoLinhas&) = delete;

    /// Before the rows: every server column the mapping reads must be in `colunas` (ColunaRecebida).
    void Inicio(const Tabela& colunas, std::size_t linhas);
    /// The values of row `linha` of a block whose first row is at `primeira` in the received table.
    /// Their texts stay valid until the next call.
    const std::vector<ValorLigavel>& Converte(const Tabela& bloco, std::size_t linha, std::size_t primeira);
    const std::vector<MapeamentoCampo>& Mapeamento() const { return m_mapeamento; }

private:
    struct Destino {
        std::size_t largura = 0;
        std::optional<std::size_t> origem;
    };

    std::string m_tabela;
    std::vector<MapeamentoCampo> m_mapeamento;
    std::vector<std::size_t> m_larguras;
    std::vector<Destino> m_destinos;
    std::vector<ValorLigavel> m_valores;
    std::vector<std::string> m_guardas;
};

/// Binds `valor` as parameter `indice` of `comando`; a text is bound without a copy, so it must
/// live until the statement runs.
void LigaValor(Comando& comando, int indice, const ValorLigavel& valor);

/// @brief Writes a received table into a local table block by block while it arrives, the routine
/// every synchronisation step uses.
///
/// Runs inside the caller's transaction: clears the table as asked, prepares one INSERT with the
/// mapped columns and executes it for every row with the values of ConversaoLinhas; the gauge
/// advances by one per row.
class GravadorTabela {
public:
    GravadorTabela(Conexao& conexao, std::string tabelaLocal, std::vector<MapeamentoCampo> mapeamento,
                   OpcoesGravacao opcoes = {}, Progresso* progresso = nullptr);
    GravadorTabela(const GravadorTabela&) = delete;
    GravadorTabela& operator=(const GravadorTabela&) = delete;
    ~GravadorTabela();

    /// Before the rows: the received columns are checked, the table cleared as asked and the INSERT
    /// prepared. `linhas` is the row count the table declares (for the gauge).
    void Inicio(const Tabela& colunas, std::size_t linhas);
    /// Writes the rows of a block whose first row is at `primeira` in the received table.
    void Grava(const Tabela& bloco, std::size_t primeira);
    std::size_t Gravadas() const { return m_gravadas; }

private:
    Conexao& m_conexao;
    std::string m_tabela;
    ConversaoLinhas m_conversao;
    OpcoesGravacao m_opcoes;
    Progresso* m_progresso;
    std::unique_ptr<Comando> m_insercao;
    std::size_t m_linhas = 0;
    std::size_t m_gravadas = 0;
};

/// A whole received table through GravadorTabela. Returns the number of rows written.
std::size_t GravaTabelaRecebida(Conexao& conexao, const Tabela& recebida, std::string_view tabelaLocal,
                                const std::vector<MapeamentoCampo>& mapeamento,
                                const OpcoesGravacao& opcoes = {}, Progresso* progresso = nullptr);

/// Declared width of each text column of a local table (VARCHAR(n), CHAR(n)...), 0 when none.
std::vector<std::pair<std::string, std::size_t>> LarguraColunas(Conexao& conexao, std::string_view tabela);

} // namespace sisrep
