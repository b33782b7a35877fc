#pragma once

#include "common/Progresso.h"

namespace sisrep {

class Conexao;
class ErroBanco;

/// @brief While it lives, every statement of `conexao` stops as soon as `progresso` is cancelled:
/// SQLite checks it every few hundred steps of its virtual machine, so even a query that sorts its
/// whole result before the first row ends within a millisecond, throwing ErroBanco (SQLITE_INTERRUPT).
/// Only for a connection of the worker's own: the handler belongs to the connection.
class InterrupcaoConsulta {
public:
    InterrupcaoConsulta(Conexao& conexao, const Progresso& progresso);
    ~InterrupcaoConsulta();
    InterrupcaoConsulta(const InterrupcaoConsulta&) = delete;
    InterrupcaoConsulta& operator=(const InterrupcaoConsulta&) = delete;

private:
    Conexao& m_conexao;
};

/// True when `erro` is the stop of an InterrupcaoConsulta, not a failure.
bool ConsultaInterrompida(const ErroBanco& erro);

} // namespace sisrep
