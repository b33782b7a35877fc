#include "database/InterrupcaoConsulta.h"

#include "database/Conexao.h"
#include "database/ErroBanco.h"

#include <sqlite3.h>

namespace sisrep {

namespace {

// About every 0.1 ms of a query's work.
constexpr int kPassosEntreVerificacoes = 1000;

int Verifica(void* progresso) {
    return static_cast<const Progresso*>(progresso)->Cancelado() ? 1 : 0;
}

} // namespace

InterrupcaoConsulta::InterrupcaoConsulta(Conexao& conexao, const Progresso& progresso) : m_conexao(conexao) {
    sqlite3_progress_handler(conexao.Handle(), kPassosEntreVerificacoes, &Verifica,
                             const_cast<Progresso*>(&progresso));
}

InterrupcaoConsulta::~InterrupcaoConsulta() {
    sqlite3_progress_handler(m_conexao.Handle(), 0, nullptr, nullptr);
}

bool ConsultaInterrompida(const ErroBanco& erro) {
    return (erro.codigo() & 0xff) == SQLITE_INTERRUPT;
}

} // namespace sisrep
