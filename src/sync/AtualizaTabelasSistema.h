#pragma once

#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"

#include <string>

namespace sisrep {

class Conexao;
class Progresso;

/// @brief What the synchronisation run needs, copied by whoever starts it (the run window, the
/// command line, a test) so that the worker thread shares nothing with the UI thread.
struct ParametrosSincronizacao {
    /// Program folder, ending in "/": the database is `<pasta>DADOS.FRM` unless `caminhoBanco` says
    /// otherwise.
    std::string pastaSistema;
    /// The database file when it is not the program folder's DADOS.FRM (tests, benchmarks).
    std::string caminhoBanco;
    /// Server endpoints and account (Conexao.ini, see LeDadosConexao).
    DadosConexao dadosConexao;
    /// A copy of the session. Read: `Login`, `Senha` (clear, as typed), `CodigoVendedor`,
    /// `ServidorPreferido`, `TipoSistema`, `Computador`, `UsuarioSys`, `Dominio`, `IpLocal`,
    /// `IpExterno` (refreshed by the run when `obtemIpExterno` is set), and the pricing values used
    /// to re-price the unsent orders (`DecimaisArred`, `DescontoPromocao`, `ValidaEntrada`).
    TSessaoSistema sessao;
    /// "Atualização Geral": reload the whole catalogue even when a stamp exists.
    bool atualizacaoGeral = false;
    /// Ask the public-address services for the external IP before reporting the connection to the
    /// server at the end; off in tests, where nothing may leave the machine.
    bool obtemIpExterno = true;
};

/// @brief How the run ended, and the session values the UI takes back (see AplicaSessaoSincronizada).
struct ResultadoSincronizacao {
    /// Every step and the finish succeeded: the new stamp is stored. The window then starts the
    /// image download, shows "Atualização finalizada." and closes.
    bool sucesso = false;
    /// `FalhaAtualizacao` at the end: a step, the server check or the finish failed. The window
    /// shows "Falha na atualização. Tente novamente" and stays open.
    bool falhaAtualizacao = false;
    /// The server ordered the local data erased (`APAGA_INF_NOTEBOOK` = "T"): the program must close
    /// its database and end, whether or not the erase went through (`dadosApagados`).
    bool ordemApagar = false;
    /// Every table of the erase list was emptied.
    bool dadosApagados = false;
    /// The server announces another program version (`VersaoAtual`, not empty, differs from
    /// kVersaoSistema): no step ran; the window offers the program update.
    bool versaoDesatualizada = false;
    /// The session after the run. Changed by it: `VersaoAtual`, `MensagemVendas`, `DiasAtrasoTitulo`,
    /// `Contador`, `ServidorPreferido`, `Logado`, `ApagaInfNotebook`, `VerClientes`, `IpExterno`;
    /// after the company step the company settings (`ValidaEntrada`, `UsaAdicionalEstado`,
    /// `DescontoPromocao`, `PrazoLivre`, `VerClientes`, `MostraEstoqueReal`, `TamanhoCodigoProduto`,
    /// `DecimaisArred`, `LimiteAcessos`, `LayoutPedidos`, `LinkOfertas`, `EnderecoEmpresa`,
    /// `FoneEmpresa`); on success `DataAtualizacao` (the new stamp) and `NomeVendedor`.
    TSessaoSistema sessao;
    /// The stamp the server returned with the products (`InicioAtualizacao`); stored only on success.
    std::string InicioAtualizacao;
};

/// @brief The synchronisation run: server check, the user's login on the server, the erase order,
/// the version test, every table step in its fixed order (each in its own transaction; after a
/// failure only the unconditional clean-ups still run), then the finish that stores the new stamp.
///
/// Runs entirely on the calling thread (a worker) with its own SQLite connection and its own server
/// connection; every log line and gauge change goes through `progresso`, in order. It cannot be
/// cancelled: the window keeps its buttons disabled until it ends. It never throws: any error is a
/// log line and a failed result.
ResultadoSincronizacao AtualizaTabelasSistema(const ParametrosSincronizacao& parametros,
                                              Progresso& progresso);

/// Copies into `destino` (the UI's session) the fields the run changed, listed at
/// ResultadoSincronizacao::sessao. Called on the UI thread after the worker ended.
void AplicaSessaoSincronizada(TSessaoSistema& destino, const ResultadoSincronizacao& resultado);

/// Empties every local table of the erase order, in the fixed order, in one transaction. An error is
/// written to `progresso` and the result is false.
bool DeletarDadosDeTodasTabelas(Conexao& conexao, Progresso& progresso);

/// Deletes the products that have no price of any kind.
void RemoveProdutoSemPreco(Conexao& conexao);

} // namespace sisrep
