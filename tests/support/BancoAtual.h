#pragma once

#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"
#include "support/PastaTemporaria.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

namespace sisrep::test {

/// Puts a DADOS.FRM at the current schema version into `pasta` and returns its path. Under ctest
/// the file comes from `SISREP_BANCO_MODELO`, made once by `sisrep-cli banco instalar/atualizar`;
/// run alone, a test program installs and migrates its own once. Migrating takes seconds, a copy
/// does not.
inline std::string CopiaBancoAtual(const std::string& pasta) {
    const std::string destino = pasta + "DADOS.FRM";
    if (const char* pronto = std::getenv("SISREP_BANCO_MODELO"); pronto && std::filesystem::exists(pronto)) {
        std::filesystem::copy_file(pronto, destino, std::filesystem::copy_options::overwrite_existing);
        return destino;
    }
    static const auto modelo = [] {
        auto temporaria = std::make_unique<PastaTemporaria>();
        InstalaBaseDados(temporaria->Pasta());
        TdmDataModule modulo(temporaria->Pasta());
        if (modulo.Cria().situacao != SituacaoModulo::Pronto)
            throw std::runtime_error("a base de teste não ficou pronta");
        return temporaria;
    }();
    std::filesystem::copy_file(modelo->Pasta() + "DADOS.FRM", destino,
                               std::filesystem::copy_options::overwrite_existing);
    return destino;
}

} // namespace sisrep::test
