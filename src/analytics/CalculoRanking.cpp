/*
 * Runs one ranking on a worker thread over its own connection. SQLite's progress and busy
 * callbacks are tied to the shared Progresso, so a cancel stops a running statement or a lock
 * wait. Errors are caught into the result, and a cancel overrides them.
 */
#include "analytics/CalculoRanking.h"

#include "common/Progresso.h"
#include "common/RegistrosVetoriais.h"
#include "database/Conexao.h"

#include <sqlite3.h>

#include <exception>

namespace sisrep {

namespace {

constexpr int kPassosEntreVerificacoes = 1000;
constexpr int kPausaOcupadoMs = 10;

// Asked every thousand steps of SQLite's machine: non-zero interrupts the statement.
int AoProgredir(void* progresso) {
    return static_cast<const Progresso*>(progresso)->Cancelado() ? 1 : 0;
}

// The connection's usual wait for another's lock, given up at once when cancelled.
int AoEncontrarOcupado(void* progresso, int tentativas) {
    // Each retry sleeps 10 ms, so the wait gives up once attempts times 10 reach kEsperaOcupadoMs;
    // returning 0 makes the statement fail as busy.
    if (static_cast<const Progresso*>(progresso)->Cancelado() ||
        tentativas * kPausaOcupadoMs >= Conexao::kEsperaOcupadoMs)
        return 0;
    sqlite3_sleep(kPausaOcupadoMs);
    return 1;
}

} // namespace

ResultadoRanking CalculaRanking(const PedidoRanking& pedido, const Progresso& progresso) {
    LimpaRegistrosVetoriais();
    ResultadoRanking resultado;
    try {
        Conexao conexao(pedido.caminhoBanco);
        // The cast only fits SQLite's void* context; both callbacks cast back to const and only
        // call Cancelado.
        void* contexto = const_cast<Progresso*>(&progresso);
        sqlite3_progress_handler(conexao.Handle(), kPassosEntreVerificacoes, AoProgredir, contexto);
        sqlite3_busy_handler(conexao.Handle(), AoEncontrarOcupado, contexto);
        if (pedido.tipo == TipoRanking::Clientes)
            resultado.clientes = RankingClientes(conexao, pedido.condicao);
        else
            resultado.vendedores = RankingVendedores(conexao, pedido.condicao);
    } catch (const std::exception& erro) {
        resultado.erro = erro.what();
    }
    // This is checked after the try, so an error raised by the interrupt is replaced by a plain
    // cancelled result with no rows.
    if (progresso.Cancelado())
        return ResultadoRanking{{}, {}, {}, true};
    return resultado;
}

} // namespace sisrep
