#pragma once

#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "support/PastaTemporaria.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace sisrep::test {

/// Puts a DADOS.FRM at the current schema version into `pasta` and returns its path. The file is
/// installed and migrated once per test program, as the installer and start-up do, then copied:
/// migrating takes seconds, a copy does not.
inline std::string CopiaBancoAtual(const std::string& pasta) {
    static const auto modelo = [] {
        auto temporaria = std::make_unique<PastaTemporaria>();
        InstalaBaseDados(temporaria->Pasta());
        TdmDataModule modulo(temporaria->Pasta());
        if (modulo.Cria().situacao != SituacaoModulo::Pronto)
            throw std::runtime_error("a base de teste não ficou pronta");
        return temporaria;
    }();
    const std::string destino = pasta + "DADOS.FRM";
    std::filesystem::copy_file(modelo->Pasta() + "DADOS.FRM", destino,
                               std::filesystem::copy_options::overwrite_existing);
    return destino;
}

} // namespace sisrep::test
