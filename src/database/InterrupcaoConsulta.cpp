/*
 * Installs an SQLite progress handler for this object's lifetime that stops the connection's
 * running statement when the work is cancelled or when a step budget runs out.
 */
#include "database/InterrupcaoConsulta.h"

#include "database/Conexao.h"
#include "database/ErroBanco.h"

#include <sqlite3.h>

namespace sisrep {

namespace {

// About every 0.05 ms of a query's work.
constexpr long kPassosEntreVerificacoes = 1000;

} // namespace

InterrupcaoConsulta::InterrupcaoConsulta(Conexao& conexao, const Progresso& progresso)
    : m_conexao(conexao), m_progresso(progresso) {
    sqlite3_progress_handler(conexao.Handle(), static_cast<int>(kPassosEntreVerificacoes), &Verifica, this);
}

InterrupcaoConsulta::~InterrupcaoConsulta() {
    // Unhooks Verifica so that SQLite never calls it through a destroyed object.
    sqlite3_progress_handler(m_conexao.Handle(), 0, nullptr, nullptr);
}

void InterrupcaoConsulta::DefineLimite(long passos) {
    // The budget is counted in checks, not steps. 2500 steps gives 2, so the third check, near
    // 3000 steps, stops the statement.
    m_restantes = passos / kPassosEntreVerificacoes;
    m_excedido = false;
}

void InterrupcaoConsulta::RemoveLimite() {
    m_restantes = -1;
}

int InterrupcaoConsulta::Verifica(void* estado) {
    auto* interrupcao = static_cast<InterrupcaoConsulta*>(estado);
    // Cancellation is tested before the budget, so a cancel leaves m_excedido false.
    if (interrupcao->m_progresso.Cancelado())
        return 1;
    if (interrupcao->m_restantes < 0)
        return 0;
    if (interrupcao->m_restantes-- > 0)
        return 0;
    interrupcao->m_excedido = true;
    return 1;
}

bool ConsultaInterrompida(const ErroBanco& erro) {
    return (erro.codigo() & 0xff) == SQLITE_INTERRUPT;
}

} // namespace sisrep
