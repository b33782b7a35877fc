#pragma once

#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "support/PastaTemporaria.h"

#include <memory>
#include <stdexcept>

namespace sisrep::test {

/// A DADOS.FRM as the installer writes it and start-up migrates it, in a temporary folder.
class BancoProdutos {
public:
    BancoProdutos() {
        InstalaBaseDados(m_pasta.Pasta());
        TdmDataModule modulo(m_pasta.Pasta());
        if (modulo.Cria().situacao != SituacaoModulo::Pronto)
            throw std::runtime_error("a base de teste não ficou pronta");
        m_conexao = std::make_unique<Conexao>(modulo.CaminhoBanco());
    }
    Conexao& Banco() { return *m_conexao; }

private:
    PastaTemporaria m_pasta;
    std::unique_ptr<Conexao> m_conexao;
};

} // namespace sisrep::test
