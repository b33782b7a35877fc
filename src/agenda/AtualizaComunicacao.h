#pragma once

#include "common/Progresso.h"
#include "common/SessaoSistema.h"
#include "server/DadosConexao.h"

#include <string>

namespace sisrep {

/// What the message refresh needs: it opens its own connections from these.
struct ParametrosAtualizaComunicacao {
    std::string caminhoBanco; ///< DADOS.FRM
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy of the session
};

/// @brief What the refresh leaves for its completion.
struct ResultadoAtualizaComunicacao {
    bool ConectouServidor = false;
    bool ErroAtualizacao = false;
    std::string MensagemErro;
};

/// The message window's refresh (`TAtualizaComunicacao`): the server check (a failed one ends the
/// refresh silently), then the synchronisation's own two steps, the send of the unsent messages and,
/// when it went well, the receipt of the answers. Each step is one local transaction: a failure rolls
/// back its writes and leaves its error line in MensagemErro. Never throws.
ResultadoAtualizaComunicacao AtualizaComunicacao(const ParametrosAtualizaComunicacao& parametros,
                                                 Progresso& progresso);

} // namespace sisrep
