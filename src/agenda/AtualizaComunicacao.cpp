/*
 * Runs the message window's refresh on its own local and REST connections. After a successful
 * server check, it sends the unsent messages and, only if that step did not fail, receives the
 * answers. A failed check returns with both flags false; any exception sets ErroAtualizacao with
 * its text.
 */
#include "agenda/AtualizaComunicacao.h"

#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/ValidaConexaoServidor.h"
#include "sync/PassosSincronizacao.h"

#include <exception>

namespace sisrep {

ResultadoAtualizaComunicacao AtualizaComunicacao(const ParametrosAtualizaComunicacao& p,
                                                 Progresso& progresso) {
    ResultadoAtualizaComunicacao r;
    try {
        Conexao local(p.caminhoBanco);
        ConexaoRest rest;
        TSessaoSistema sessao = p.sessao;
        // The null list means the reasons for a failed check are not kept.
        if (!ValidaConexaoServidor(local, p.dados, rest, sessao, nullptr))
            return r;
        r.ConectouServidor = true;
        ContextoSincronizacao contexto{local, rest, p.dados, sessao, progresso, false, false, {}, false};
        AtualizaComunicacaoJSON(contexto);
        if (!contexto.FalhaAtualizacao)
            AtualizaRespostasJSON(contexto);
        r.ErroAtualizacao = contexto.FalhaAtualizacao;
        r.MensagemErro = contexto.MensagemErro;
    } catch (const std::exception& erro) {
        r.ErroAtualizacao = true;
        r.MensagemErro = erro.what();
    }
    return r;
}

} // namespace sisrep
