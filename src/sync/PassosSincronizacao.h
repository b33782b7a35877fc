#pragma once

#include "common/SessaoSistema.h"
#include "server/GravaTabelaRecebida.h"
#include "server/ReceptorLista.h"
#include "server/TSMClient.h"

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Conexao;
class ConexaoRest;
class Progresso;
struct DadosConexao;

/// @brief The state one synchronisation run shares between its steps, on the worker's thread.
struct ContextoSincronizacao {
    Conexao& local;
    ConexaoRest& rest;
    const DadosConexao& dados;
    TSessaoSistema& sessao;
    Progresso& progresso;
    bool atualizacaoGeral = false;
    /// Set by the first failing step; later steps are then skipped.
    bool FalhaAtualizacao = false;
    /// The server's stamp returned with the products.
    std::string InicioAtualizacao;
    /// The full product load writes with the literal statements (tests compare both ways).
    bool produtosLiteral = false;
    /// The full reloads of the other tables write with the literal statements: every row deleted,
    /// every received row inserted (tests compare both ways).
    bool recargasLiteral = false;
    /// The error line of the failing step, for callers that show it instead of a log (the message
    /// window's refresh).
    std::string MensagemErro = {};

    void Log(const std::string& linha) const;
};

/// Writes `linha` (the step's words and the error's message) and, when the disk refused a write, a
/// line "Detalhe: " with SQLite's or the system's own words for support.
void RegistraFalha(Progresso& progresso, const std::string& linha, const std::exception& erro);

/// The log texts of a step; an empty text is not written.
struct TextosPasso {
    std::string inicio;
    std::string contagem;
    std::string nenhum;
    std::string fim;
    std::string erro;
};

/// The common frame of a step: connect (failing with the connection line), roll back a transaction
/// left open and start one, run `corpo`, commit and write the end line. Any error writes the error
/// text followed by the message, rolls back and sets FalhaAtualizacao. `conecta` false for the steps
/// that make no connection attempt of their own.
void ExecutaPasso(ContextoSincronizacao& contexto, const TextosPasso& textos,
                  const std::function<void(TSMClient&)>& corpo, bool conecta = true);

/// @brief The receiver of a step's answer: the rows of table 0 go to the step's hooks while they
/// arrive; other tables are read and dropped.
class RecepcaoTabelaZero : public ReceptorLista {
public:
    std::function<void(const Tabela& colunas, std::size_t linhas)> inicio;
    std::function<void(Tabela&& bloco, std::size_t primeira)> bloco;
    std::function<void()> fim;

    void InicioLista() override { m_lista = true; }
    void InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) override;
    void Bloco(std::size_t posicao, Tabela&& bloco, std::size_t primeira) override;
    void FimTabela(std::size_t posicao) override;
    /// After the call: fails as TabelaZero does ("Cannot read. List is nil" without a list,
    /// "Nenhum retorno recebido do servidor" for a list without tables).
    void Confere() const;

private:
    bool m_lista = false;
    bool m_tabela = false;
};

/// @brief A step's full reload of a local table while the reply arrives. The table ends as clearing it
/// as `limpeza` says and inserting every received row in order would leave it: the same rows under the
/// same rowids (1 to n), the same key counter, the same indexes.
///
/// Each received row is compared with the row already under its rowid and only the rows that differ
/// are written (updated in place, or inserted where the rowid is free), so a reply that brings what the
/// table holds writes nothing. When most rows of a block differ (a row came or went earlier in the
/// table and every later row moved one place), the rest of the table is reloaded instead: its old
/// rows deleted and the rest inserted, with the indexes of a large remainder and the search triggers
/// off meanwhile (IndicesSuspensos, RecargaIndicesBusca). A table the comparison could not reproduce
/// exactly (a key counter that keeps counting, a mapped or unique key, triggers of its own, a default
/// that is not a constant) and ContextoSincronizacao::recargasLiteral take the literal path: the table
/// cleared first, then every row inserted.
class RecargaTabela {
public:
    RecargaTabela(ContextoSincronizacao& contexto, std::string tabela, LimpezaTabela limpeza,
                  std::vector<MapeamentoCampo> mapeamento);
    RecargaTabela(const RecargaTabela&) = delete;
    RecargaTabela& operator=(const RecargaTabela&) = delete;
    ~RecargaTabela();

    /// Before the rows of a table that declares `linhas` rows (not called for an empty table).
    void Inicio(const Tabela& colunas, std::size_t linhas);
    /// The rows of a block whose first row is at `primeira` in the received table.
    void Grava(const Tabela& bloco, std::size_t primeira);
    /// After the table came whole, empty or not.
    void Fim();
    /// Rows inserted, updated or deleted by the comparison; 0 when the reply brought what the table held.
    std::size_t Escritas() const;
    /// Whether the rows are compared (false: the literal path).
    bool Compara() const;

private:
    struct Estado;
    std::unique_ptr<Estado> m;
};

/// Calls the server and writes the rows of table 0 of its answer through `recarga` while they arrive,
/// after the count line (or the nothing-found line). Returns the rows it declared.
std::size_t RecebeTabela(ContextoSincronizacao& contexto, const TextosPasso& textos, TSMClient& servidor,
                         const std::function<void(TSMClient&, ReceptorLista&)>& chamada,
                         RecargaTabela& recarga);

/// The usual body: write the start line, call the server, then write the count line (or the
/// nothing-found line) and reload the table from table 0 while it arrives (RecargaTabela).
void PassoTabela(ContextoSincronizacao& contexto, const TextosPasso& textos,
                 const std::function<void(TSMClient&, ReceptorLista&)>& chamada,
                 const std::string& tabelaLocal, LimpezaTabela limpeza,
                 const std::vector<MapeamentoCampo>& mapeamento);

/// @brief A received column found by name once per table, then read by position.
class Coluna {
public:
    explicit Coluna(std::string nome) : m_nome(std::move(nome)) {}
    bool Nulo(const Tabela& tabela, std::size_t linha) const;
    std::string Texto(const Tabela& tabela, std::size_t linha) const;
    /// Texto without a copy when the value is kept as text (otherwise written into `guarda`).
    std::string_view Vista(const Tabela& tabela, std::size_t linha, std::string& guarda) const;
    double Real(const Tabela& tabela, std::size_t linha) const;
    std::int64_t Inteiro(const Tabela& tabela, std::size_t linha) const;
    ValorCampo Valor(const Tabela& tabela, std::size_t linha) const;

private:
    std::optional<std::size_t> Indice(const Tabela& tabela) const;

    std::string m_nome;
    mutable const Tabela* m_tabela = nullptr;
    mutable std::optional<std::size_t> m_indice;
};

// Mappings of one local column (see MapeamentoCampo); texts are cut to `primeiros` characters when
// given (the writer also cuts them to the local column's width).
namespace mapa {
MapeamentoCampo Copia(std::string local, std::string servidor);
MapeamentoCampo Texto(std::string local, std::string servidor, std::size_t primeiros = 0, bool apara = false);
MapeamentoCampo Inteiro(std::string local, std::string servidor);
MapeamentoCampo Real(std::string local, std::string servidor);
MapeamentoCampo DataBr(std::string local, std::string servidor);
MapeamentoCampo DataOrdem(std::string local, std::string servidor);
MapeamentoCampo Zeros(std::string local, std::string servidor, int digitos);
MapeamentoCampo Fixo(std::string local, ValorCampo valor);
MapeamentoCampo Calculado(std::string local, std::function<ValorCampo(const Tabela&, std::size_t)> calcula);
/// The row's position in the received table, counting from 1.
MapeamentoCampo Posicao(std::string local);
} // namespace mapa

/// @brief Drops the indexes of a table about to receive many rows and creates them again after
/// the insert, in the caller's transaction: one sorted build instead of a B-tree update per row. A
/// rollback brings the indexes back with the rows.
class IndicesSuspensos {
public:
    static constexpr std::size_t kLinhasParaSuspenderIndices = 20000;

    IndicesSuspensos(Conexao& local, const std::string& tabela, std::size_t linhas);
    void Recria();

private:
    Conexao& m_local;
    std::vector<std::pair<std::string, std::string>> m_indices;
};

/// Clears a local table and, when asked, resets its key counter.
void LimpaTabela(Conexao& local, const std::string& tabela, LimpezaTabela limpeza);
/// The rows of a local query as a table to send; column types follow the declared types.
Tabela TabelaDaConsulta(Conexao& local, const std::string& sql, std::string nome);
/// Table 0 of a reply.
const Tabela& TabelaZero(const TSMClient::Lista& lista);

// The steps, in run order (each reads and sets FalhaAtualizacao through the context).
void AtualizaProdutoJSON(ContextoSincronizacao& contexto);
void AtualizaEmpresaJSON(ContextoSincronizacao& contexto);
void AtualizaEstadoJSON(ContextoSincronizacao& contexto);
void AtualizaPrazoJSON(ContextoSincronizacao& contexto);
void AtualizaMarcasJSON(ContextoSincronizacao& contexto);
void AtualizaOfertasJSON(ContextoSincronizacao& contexto);
void AtualizaClienteJSON(ContextoSincronizacao& contexto);
void AtualizaTransportadoraJSON(ContextoSincronizacao& contexto);
void AtualizaDocumentosAbertosJSON(ContextoSincronizacao& contexto);
void AtualizaDescontosAVJSON(ContextoSincronizacao& contexto);
void InsereAvisoComprasJSON(ContextoSincronizacao& contexto);
void AtualizaTabConvClienteProdJSON(ContextoSincronizacao& contexto);
void AtualizaConcorrenteJSON(ContextoSincronizacao& contexto);
void AtualizaItensConcorrentesJSON(ContextoSincronizacao& contexto);
void AtualizaFornecedorJSON(ContextoSincronizacao& contexto);
void AtualizaHistoricoPedidoJSON(ContextoSincronizacao& contexto);
void AtualizaVendasJSON(ContextoSincronizacao& contexto);
void AtualizaCodigoFatJSON(ContextoSincronizacao& contexto);
void AtualizaAvisosJSON(ContextoSincronizacao& contexto);
void AtualizaComunicacaoJSON(ContextoSincronizacao& contexto);
void AtualizaRespostasJSON(ContextoSincronizacao& contexto);
void AtualizaCodigoOriginalJSON(ContextoSincronizacao& contexto);
void AtualizaPrecosPromocaoJSON(ContextoSincronizacao& contexto);
void AtualizaEstoqueJSON(ContextoSincronizacao& contexto);
void AtualizaUltimasVendasJSON(ContextoSincronizacao& contexto);
void AtualizaProtocolosJSON(ContextoSincronizacao& contexto);
void AtualizaKitsJSON(ContextoSincronizacao& contexto);
void AtualizaFretes(ContextoSincronizacao& contexto);

/// The mapping of the last purchases (TB_ULTIMASVENDAS), the largest table of a run after the products.
std::vector<MapeamentoCampo> MapeamentoUltimasVendas();

/// The company settings kept in the session, from the received company row (as at start-up).
void AplicaEmpresaNaSessao(const Tabela& empresa, TSessaoSistema& sessao);
/// The `ENDERECO` text of the company row.
std::string EnderecoEmpresa(const Tabela& empresa);

} // namespace sisrep
