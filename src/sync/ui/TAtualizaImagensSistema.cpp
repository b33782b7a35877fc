/*
 * Starts the background image refresh through TrabalhoUnico. The worker opens its own connections
 * to the given database and turns any exception into a failed ResultadoAtualizaImagens carrying a
 * message.
 */
#include "sync/ui/TAtualizaImagensSistema.h"

#include "database/Conexao.h"
#include "server/ConexaoRest.h"

#include <exception>

namespace sisrep {

TAtualizaImagensSistema::~TAtualizaImagensSistema() {
    // A run still going is asked to stop and waited for here, before `m_trabalho` is destroyed.
    Encerra(kEsperaEncerramento);
}

bool TAtualizaImagensSistema::Inicia(QObject* contexto, std::string caminhoBanco,
                                     ParametrosAtualizaImagens parametros, AoGauge aoGauge, AoFim aoFim) {
    return m_trabalho.Inicia<ResultadoAtualizaImagens>(
        contexto,
        [caminho = std::move(caminhoBanco), p = std::move(parametros)](Progresso& progresso) {
            ResultadoAtualizaImagens r;
            try {
                // Both connections belong to the worker's thread and close when this block ends.
                Conexao local(caminho);
                ConexaoRest rest;
                r = AtualizaImagens(local, rest, p, progresso);
            } catch (const std::exception& erro) {
                // Any exception, including failure to open the database, marks the result as
                // failed.
                r.falhaAtualizacao = true;
                r.mensagem = std::string("Erro na importação das imagens") + erro.what();
            }
            return r;
        },
        std::move(aoGauge), std::move(aoFim));
}

} // namespace sisrep
