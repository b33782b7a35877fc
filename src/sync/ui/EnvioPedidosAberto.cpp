/*
 * Starts the background open-order upload through TrabalhoUnico. The worker opens its own SQLite
 * and REST connections and turns any exception into a failed ResultadoPedidosAberto.
 */
#include "sync/ui/EnvioPedidosAberto.h"

#include "database/Conexao.h"
#include "server/ConexaoRest.h"

#include <exception>

namespace sisrep {

EnvioPedidosAberto::~EnvioPedidosAberto() {
    Encerra(kEsperaEncerramento);
}

bool EnvioPedidosAberto::Inicia(QObject* contexto, ParametrosEnvioPedidosAberto parametros, AoGauge aoGauge,
                                AoFim aoFim) {
    return m_trabalho.Inicia<ResultadoPedidosAberto>(
        contexto,
        [p = std::move(parametros)](Progresso& progresso) {
            ResultadoPedidosAberto r;
            try {
                // The connections are created inside the worker, so they live and are closed on
                // its thread.
                Conexao local(p.caminhoBanco);
                ConexaoRest rest;
                r = AtualizaPedidosAberto(local, rest, p.dados, p.sessao, progresso);
            } catch (const std::exception& erro) {
                // Failures while opening the database or calling the server become the result's
                // `falha` and `erro`, instead of escaping the worker.
                r.falha = true;
                r.erro = erro.what();
            }
            return r;
        },
        std::move(aoGauge), std::move(aoFim));
}

} // namespace sisrep
