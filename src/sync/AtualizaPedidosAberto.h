#pragma once

#include "common/Progresso.h"
#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"
#include "server/TSMClient.h"

#include <string>

namespace sisrep {

class Conexao;
class ConexaoRest;

/// @brief What the open-order upload did.
struct ResultadoPedidosAberto {
    bool conectou = false;
    int enviados = 0;   ///< rows sent
    int marcados = 0;   ///< rows the server accepted and that still held what was sent
    bool falha = false; ///< an error inside the work (FalhaAtualizacao)
    std::string erro;
};

/// The object sent with the queue: {"TIPO": "VENDEDOR", "CODIGO": the user's code}.
TSMClient::Json ParametrosPedidosAberto(const TSessaoSistema& sessao);

/// True when some row of the open-order queue waits to be sent.
bool TemPedidosAbertoParaEnviar(Conexao& local);

/// The open-order upload: connects (silently giving up without a server), sends the queue's rows not
/// yet sent with `PedidosAbertoJSON` and marks as sent each row the server accepted (`IDINTERNO` > 0),
/// one statement per row. A row changed while it was on the way still differs from what was sent and
/// stays unsent, so the newer change travels next time. Never throws. `progresso` gets the gauge
/// (maximum n + 1) and is asked between rows whether to stop.
ResultadoPedidosAberto AtualizaPedidosAberto(Conexao& local, ConexaoRest& rest, const DadosConexao& dados,
                                             const TSessaoSistema& sessao, Progresso& progresso);

} // namespace sisrep
