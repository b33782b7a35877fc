/*
 * Chooses what a failed online screen shows. If the server announced a different version, the
 * update is offered with its notice and `detalhe` is dropped; otherwise the connection error is
 * shown, plus `detalhe` when given.
 */
#include "server/DesfechoSemConexao.h"

#include "common/SessaoSistema.h"

namespace sisrep {

DesfechoSemConexao InterpretaSemConexao(std::string_view versaoServidor, std::string_view detalhe) {
    DesfechoSemConexao d;
    if (!versaoServidor.empty() && versaoServidor != kVersaoSistema) {
        d.AtualizacaoDisponivel = true;
        d.Mensagem = std::string(kAvisoAtualizacaoSistema);
        return d;
    }
    d.Mensagem = std::string(kErroConexaoServidor);
    if (!detalhe.empty())
        d.Mensagem += "\n" + std::string(detalhe);
    return d;
}

} // namespace sisrep
