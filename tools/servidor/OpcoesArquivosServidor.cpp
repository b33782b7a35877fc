/*
 * Pulls the download-folder, demo-picture and update-key options out of the server's command line
 * and leaves every other argument for the server's own parser. ExtraiOpcoesArquivos must run
 * first, and its result drives the rest: ExecutaChaves when keys or a signature were asked for,
 * PastaDownloads for the served folder, and GeraImagensServidor for the pictures. AjudaArquivos
 * only supplies text and shares no state with the others.
 */
#include "OpcoesArquivosServidor.h"

#include "ChavesAtualizacao.h"
#include "ImagensDemo.h"
#include "common/Erro.h"

#include <QGuiApplication>
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string_view>

namespace sisrep::servidor {

// Unknown arguments are moved down over the consumed ones in their original order, and argv[0] is
// kept. For example, prog --downloads /x a b leaves argc at 3 and argv as prog a b followed by
// nullptr, with downloads set to /x.
OpcoesArquivos ExtraiOpcoesArquivos(int& argc, char** argv) {
    OpcoesArquivos opcoes;
    int restantes = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view opcao = argv[i];
        // Consumes the next argument by advancing the loop index, so a value is never read again
        // as an option. Whatever follows is taken as the value, even text that starts with two
        // dashes.
        const auto valor = [&]() -> std::string {
            if (i + 1 >= argc)
                throw std::invalid_argument(fmt::format("{} precisa de um valor", opcao));
            return argv[++i];
        };
        if (opcao == "--downloads")
            opcoes.downloads = valor();
        else if (opcao == "--gerar-imagens")
            opcoes.gerarImagens = true;
        else if (opcao == "--gerar-chaves")
            opcoes.gerarChaves = valor();
        else if (opcao == "--assinar")
            opcoes.assinar = valor();
        else if (opcao == "--chave")
            opcoes.chave = valor();
        else
            argv[restantes++] = argv[i];
    }
    argc = restantes;
    // argv has argc + 1 entries, so this slot is always inside it, and the shrunk array stays
    // null-terminated.
    argv[argc] = nullptr;
    // Checked only after the whole line is read, so --chave may come before or after --assinar.
    if (!opcoes.assinar.empty() && opcoes.chave.empty())
        throw std::invalid_argument("--assinar precisa de --chave");
    return opcoes;
}

std::string AjudaArquivos() {
    return "Arquivos para download (servidos em /downloads/, sem usuário) e atualizações do programa:\n"
           "  --downloads PASTA  a pasta servida (padrão: a pasta downloads junto do banco)\n"
           "  --gerar-imagens    refaz as imagens de demonstração (geradas também com os dados de "
           "demonstração)\n"
           "  sisrep-servidor --gerar-chaves PREFIXO\n"
           "                     grava o par de chaves das atualizações (PREFIXO.pub, PREFIXO.chave) e "
           "termina\n"
           "  sisrep-servidor --assinar PACOTE --chave ARQUIVO\n"
           "                     grava PACOTE.sig, a assinatura do pacote de atualização, e termina\n";
}

// When both are given, key generation runs before signing. Only ErroSisrep becomes exit code 1
// with a message on stderr; any other exception leaves this function.
int ExecutaChaves(const OpcoesArquivos& opcoes) {
    try {
        if (!opcoes.gerarChaves.empty()) {
            const std::string publica = GravaParChaves(opcoes.gerarChaves);
            std::fputs(
                fmt::format("Chaves gravadas em {0}.pub e {0}.chave (guarde a secreta fora do servidor).\n"
                            "Chave pública: {1}\n",
                            opcoes.gerarChaves, publica)
                    .c_str(),
                stdout);
        }
        if (!opcoes.assinar.empty())
            std::fputs(fmt::format("Assinatura gravada em {}.\n", AssinaPacote(opcoes.assinar, opcoes.chave))
                           .c_str(),
                       stdout);
        return 0;
    } catch (const ErroSisrep& erro) {
        std::fputs(fmt::format("Erro: {}\n", erro.what()).c_str(), stderr);
        return 1;
    }
}

std::string PastaDownloads(const OpcoesArquivos& opcoes, const std::string& banco) {
    if (!opcoes.downloads.empty())
        return opcoes.downloads;
    // A store at /dados/sisrep.db gives /dados/downloads. A bare file name has an empty parent,
    // which gives the relative path downloads.
    return (std::filesystem::path(banco).parent_path() / "downloads").string();
}

void GeraImagensServidor(Conexao& banco, const std::string& pasta, char* programa) {
    // Offscreen is only a default: a platform already chosen in the environment is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int argumentos = 1;
    char* vetor[] = {programa, nullptr};
    // Qt keeps a reference to the argument count, so argumentos and vetor must outlive qt. All
    // three live until the function returns, which covers the whole generation.
    QGuiApplication qt(argumentos, vetor);
    std::fputs(fmt::format("Gerando imagens de demonstração em {}...\n", pasta).c_str(), stdout);
    // Flushed before the generation starts, so the message shows while it runs.
    std::fflush(stdout);
    const ResumoImagensDemo resumo = GeraImagensDemo(banco, pasta);
    std::fputs(fmt::format("{} imagens em {} pacotes, mais o pacote de propaganda.\n", resumo.imagens,
                           resumo.pacotes)
                   .c_str(),
               stdout);
}

} // namespace sisrep::servidor
