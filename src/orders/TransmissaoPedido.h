#pragma once

#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"

#include <cstdint>
#include <optional>
#include <string>

namespace sisrep {

class ConexaoRest;

inline constexpr const char* kInternetParaTransmissao =
    "Necessário conexão com a internet para transmissão do pedido.";
inline constexpr const char* kNecessarioAtualizacaoBase = "Necessário atualização da base de dados.";
inline constexpr const char* kTipoEnvioPedido = "MR";

/// @brief Why an order is not even sent: the label and the error message the user sees.
struct RecusaTransmissao {
    std::string Rotulo; ///< empty when the window shows no label for it
    std::string Mensagem;
};

/// The checks made before any connection: first the distributor's numbers still waiting in `pasta`
/// (TransmissoesPendentes.h) are stored, and an order whose number still waits is not sent again;
/// the order must exist and still be "Aberto" (another window or the command line may have moved
/// it on), and its total must reach the minimum of its cash tier.
std::optional<RecusaTransmissao> VerificaTransmissao(Conexao& local, std::int64_t idPedido,
                                                     const std::string& pasta);

/// @brief What the transmission worker leaves for its completion.
struct ResultadoTransmissao {
    bool ConectouServidor = false;
    bool TransmitiuPedido = false;
    std::string MensagemErro;
    /// The distributor's number (UltimoPedidoTransmitido): kept once the server answered it, even
    /// when it could not be stored here yet (`NumeroPendente`).
    std::int64_t Numero = 0;
    /// The local update waited in vain (`MensagemErro` says why): the number is kept in the program
    /// folder and stored as soon as the database allows.
    bool NumeroPendente = false;
    std::string VersaoServidor; ///< the program version the server announced (empty: none read)
    int ServidorPreferido = 0;  ///< the endpoint that answered (0: none)
};

/// @brief How the completion shows a result.
struct DesfechoTransmissao {
    bool Sucesso = false;
    bool AtualizacaoDisponivel = false; ///< the server announced another program version
    bool Erro = false;                  ///< an error dialog (else information)
    std::string Rotulo;
    std::string Mensagem;
};

DesfechoTransmissao InterpretaTransmissao(const ResultadoTransmissao& resultado);

/// How long the local update of a transmitted order may wait for a database held elsewhere before
/// its number is kept in the program folder instead.
inline constexpr int kEsperaGravacaoNumeroMs = 60000;

/// The worker's part, on the caller's thread with its own connections: the server check, the
/// freshness of the local data, then the repricing and totalling (committed before the send), the
/// payload, `RecebePedidoJSON`, the stored number, state "Transmitido" and date, and the connection
/// log. Once the server answered a number it is never dropped: a local update that fails after
/// `esperaGravacaoMs` leaves it in the program folder (TransmissoesPendentes.h). Never throws; an
/// order refused or not accepted stays "Aberto". `sessao` is the worker's copy.
ResultadoTransmissao TransmitePedido(Conexao& local, ConexaoRest& rest, const DadosConexao& dados,
                                     TSessaoSistema& sessao, std::int64_t idPedido,
                                     const std::string& tipo = kTipoEnvioPedido,
                                     int esperaGravacaoMs = kEsperaGravacaoNumeroMs);

/// @brief Everything a transmission on its own thread needs.
struct ParametrosTransmissao {
    std::string caminhoBanco; ///< DADOS.FRM
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy of the session
    std::int64_t idPedido = 0;
    std::string tipo = kTipoEnvioPedido;
    long tempoConexaoMs = 0; ///< 0: the connection's defaults
    long tempoLeituraMs = 0;
    int esperaGravacaoMs = kEsperaGravacaoNumeroMs;
};

/// The same, opening its own database connection and server connection.
ResultadoTransmissao TransmitePedido(const ParametrosTransmissao& parametros);

} // namespace sisrep
