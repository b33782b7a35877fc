#pragma once

#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"
#include "support/PastaTemporaria.h"

#include <filesystem>
#include <string>

namespace sisrep::test {

/// Writes `<pasta>DADOS.FRM` as the program finds it after installing and migrating: the base file of
/// version 1 brought to the current version. The file is built once and copied for each test.
inline std::string CriaBancoPedidos(const PastaTemporaria& pasta) {
    static PastaTemporaria modelo;
    static const std::string caminhoModelo = [] {
        const std::string caminho = InstalaBaseDados(modelo.Pasta());
        Conexao conexao(caminho);
        conexao.GravaVersaoEsquema(AplicaPassos(conexao, conexao.VersaoEsquema(), [](const std::string&) {}));
        return caminho;
    }();
    const std::string destino = pasta.Arquivo(std::string(kArquivoBanco));
    std::filesystem::copy_file(caminhoModelo, destino, std::filesystem::copy_options::overwrite_existing);
    return destino;
}

} // namespace sisrep::test
