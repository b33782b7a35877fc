#include "orders/PontoSalvamento.h"

#include <atomic>

namespace sisrep {

namespace {
std::atomic<unsigned long> g_sequencia{0};
}

PontoSalvamento::PontoSalvamento(Conexao& conexao)
    : m_conexao(conexao), m_nome("SP_PEDIDO_" + std::to_string(++g_sequencia)) {
    m_conexao.Executa("SAVEPOINT " + m_nome);
}

PontoSalvamento::~PontoSalvamento() {
    if (!m_ativo)
        return;
    // Never throws from here: a failed rollback leaves the outer transaction to its owner.
    const std::string sql = "ROLLBACK TO " + m_nome + "; RELEASE " + m_nome;
    sqlite3_exec(m_conexao.Handle(), sql.c_str(), nullptr, nullptr, nullptr);
}

void PontoSalvamento::Confirma() {
    m_conexao.Executa("RELEASE " + m_nome);
    m_ativo = false;
}

} // namespace sisrep
