#pragma once

#include "database/Conexao.h"

#include <string>

namespace sisrep {

/// @brief A SAVEPOINT that is released by `Confirma` and rolled back by its destructor otherwise.
///
/// Unlike BEGIN it nests: the order totalling runs in its own unit of work when the screen calls
/// it and inside the one transaction of the synchronisation when every open order is repriced.
class PontoSalvamento {
public:
    explicit PontoSalvamento(Conexao& conexao);
    ~PontoSalvamento();
    PontoSalvamento(const PontoSalvamento&) = delete;
    PontoSalvamento& operator=(const PontoSalvamento&) = delete;

    void Confirma();

private:
    Conexao& m_conexao;
    std::string m_nome;
    bool m_ativo = true;
};

} // namespace sisrep
