#pragma once

#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <memory>

namespace sisrep::test {

/// A DADOS.FRM at the current schema version (installed and migrated) in a temporary folder.
class BancoProdutos {
public:
    BancoProdutos() : m_conexao(std::make_unique<Conexao>(CopiaBancoAtual(m_pasta.Pasta()))) {}
    Conexao& Banco() { return *m_conexao; }

private:
    PastaTemporaria m_pasta;
    std::unique_ptr<Conexao> m_conexao;
};

} // namespace sisrep::test
