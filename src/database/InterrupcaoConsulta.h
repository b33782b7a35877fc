#pragma once

#include "common/Progresso.h"

namespace sisrep {

class Conexao;
class ErroBanco;

/// @brief While it lives, every statement of `conexao` stops as soon as `progresso` is cancelled:
/// SQLite checks it every thousand steps of its virtual machine, so even a query that sorts its whole
/// result before the first row ends within a millisecond, throwing ErroBanco (SQLITE_INTERRUPT).
/// A step budget (DefineLimite) stops a statement the same way once it has run that long. Only for a
/// connection of the worker's own: the handler belongs to the connection.
class InterrupcaoConsulta {
public:
    InterrupcaoConsulta(Conexao& conexao, const Progresso& progresso);
    ~InterrupcaoConsulta();
    InterrupcaoConsulta(const InterrupcaoConsulta&) = delete;
    InterrupcaoConsulta& operator=(const InterrupcaoConsulta&) = delete;

    /// From now on a statement also stops after about `passos` more steps, until RemoveLimite.
    void DefineLimite(long passos);
    void RemoveLimite();
    /// The last stop was the step budget's, not the cancel flag's.
    bool LimiteExcedido() const { return m_excedido; }

private:
    static int Verifica(void* estado);

    Conexao& m_conexao;
    const Progresso& m_progresso;
    long m_restantes = -1; ///< checks left before the budget stops the statement; -1 without a budget
    bool m_excedido = false;
};

/// True when `erro` is the stop of an InterrupcaoConsulta, not a failure.
bool ConsultaInterrompida(const ErroBanco& erro);

} // namespace sisrep
