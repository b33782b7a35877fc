/*
 * Prepares an installed program's user folder and then hands over to a self-updated copy when
 * there is one. PreparaPastaSistema creates the folder, brings in provisioning and, when the
 * database is absent, installs it and migrates it to the current schema. IniciaProgramaInstalado
 * picks the provisioning source, runs that preparation, and then tries to exec the user's copy.
 */
#include "app/PreparaPastaSistema.h"

#include "app/Provisionamento.h"
#include "app/ReiniciaPrograma.h"
#include "common/Erro.h"
#include "common/ErroSistema.h"
#include "common/PastaSistema.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "database/EsquemaBase.h"
#include "database/PassosMigracao.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace sisrep {

PreparoPasta PreparaPastaSistema(const std::string& pasta, const std::string& provisionamento,
                                 bool instalaBase) {
    PreparoPasta preparo;
    std::error_code erro;
    if (!fs::is_directory(pasta, erro)) {
        erro.clear();
        preparo.pastaCriada = fs::create_directories(pasta, erro);
        // create_directories returns false when the folder already appeared meanwhile, so the
        // folder's presence is checked again instead of trusting that result.
        if (erro || !fs::is_directory(pasta))
            throw ErroSisrep(fmt::format(
                "Não foi possível criar a pasta do sistema {}: {}.", pasta,
                DescreveErroSistema(erro ? erro : std::make_error_code(std::errc::not_a_directory))));
    }
    preparo.provisionamento = AplicaProvisionamento(provisionamento, pasta);

    if (instalaBase && !fs::exists(pasta + std::string(kArquivoBanco), erro)) {
        const std::string caminho = InstalaBaseDados(pasta);
        try {
            Conexao conexao(caminho);
            // Migration starts from the version the freshly installed file reports; the empty
            // callback discards progress text.
            AplicaPassos(conexao, conexao.VersaoEsquema(), [](const std::string&) {});
        } catch (const std::exception& falha) {
            // The steps done stay; the program's own start applies the rest.
            throw ErroSisrep(
                fmt::format("Não foi possível atualizar a base de dados em {}: {}", caminho, falha.what()));
        }
        preparo.baseInstalada = true;
    }
    return preparo;
}

void IniciaProgramaInstalado(const std::string& executavel, const std::string& pasta,
                             const std::vector<std::string>& argumentos, bool instalaBase) {
    const char* definida = std::getenv("SISREP_PROVISIONAMENTO");
    // An unset or empty variable both fall back to the fixed provisioning folder.
    const std::string provisionamento =
        definida && *definida ? NormalizaPasta(definida) : kPastaProvisionamento;
    try {
        PreparaPastaSistema(pasta, provisionamento, instalaBase);
    } catch (const ErroSisrep&) {
        // ErroSisrep already carries its Portuguese message and passes on unchanged; any other
        // exception is wrapped with the folder's name.
        throw;
    } catch (const std::exception& falha) {
        throw ErroSisrep(
            fmt::format("Não foi possível preparar a pasta do sistema {}: {}", pasta, falha.what()));
    }
    const std::string nome = fs::path(executavel).filename().string();
    const std::string copia = CopiaDoUsuario(pasta, nome, kVersaoSistema);
    // No usable copy, or one left by another package version: the installed program simply
    // continues.
    if (copia.empty())
        return;
    // Reaching the next line means the exec failed, since a successful exec never returns here.
    const std::string motivo = ExecutaNaPasta(copia, argumentos, pasta);
    std::fputs(fmt::format("{}: a cópia atualizada {} não pôde ser iniciada ({}); segue o programa "
                           "instalado, versão {}.\n",
                           nome, copia, motivo, kVersaoSistema)
                   .c_str(),
               stderr);
}

} // namespace sisrep
