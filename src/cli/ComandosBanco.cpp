/*
 * Handles the "banco" command, where the first word picks install, update or repair. Install
 * creates the database through InstalaBaseDados and prints its path with kVersaoBase. Update
 * builds a TdmDataModule on the folder and runs Cria, sends every warning to stderr and returns 1
 * only when compaction failed. Repair gets the whole context, subcommand word included.
 */
#include "cli/Comandos.h"
#include "common/Erro.h"
#include "database/EsquemaBase.h"
#include "database/TdmDataModule.h"

#include <fmt/format.h>

#include <cstdio>

namespace sisrep::cli {

namespace {

// argumentos[0] is the subcommand itself, so more than one word means extra arguments; for example
// "banco instalar x" has two words and throws.
void SemArgumentos(const ContextoCli& contexto, const char* subcomando) {
    if (contexto.argumentos.size() > 1)
        throw ErroUso(fmt::format("banco {} não recebe argumentos.", subcomando));
}

int Instalar(const ContextoCli& contexto) {
    SemArgumentos(contexto, "instalar");
    const std::string caminho = InstalaBaseDados(contexto.pasta);
    std::fputs(fmt::format("Base de dados criada em \"{}\" (versão {}).\n", caminho, kVersaoBase).c_str(),
               stdout);
    return 0;
}

int Atualizar(const ContextoCli& contexto) {
    SemArgumentos(contexto, "atualizar");
    TdmDataModule modulo(contexto.pasta);
    const ResultadoCriacaoModulo resultado = modulo.Cria();
    // The compaction warning is printed with its detail, but it only fails the command through the
    // situation check below.
    if (!resultado.avisoCompactacao.empty())
        std::fputs(
            fmt::format("Aviso: {}\nDetalhe: {}\n", resultado.avisoCompactacao, resultado.erroCompactacao)
                .c_str(),
            stderr);
    for (const auto& aviso : resultado.avisos)
        std::fputs(fmt::format("Aviso: {}\n", aviso).c_str(), stderr);
    // Warnings alone still end in success; only a failed compaction returns 1 and points to the
    // repair subcommand.
    if (resultado.situacao == SituacaoModulo::CompactacaoFalhou) {
        std::fputs(fmt::format("Erro: a base de dados está danificada ({}).\n"
                               "A base precisa ser reparada: execute \"sisrep-cli banco reparar\".\n",
                               resultado.erroCompactacao)
                       .c_str(),
                   stderr);
        return 1;
    }
    std::fputs(fmt::format("Versão do banco de dados: {}\n", resultado.versaoFinal).c_str(), stdout);
    return 0;
}

} // namespace

int ComandoBanco(const ContextoCli& contexto) {
    // With no words the subcommand is empty, and that empty case reaches its own message after
    // every name has been tried.
    const std::string sub = contexto.argumentos.empty() ? std::string() : contexto.argumentos.front();
    if (sub == "instalar")
        return Instalar(contexto);
    if (sub == "atualizar")
        return Atualizar(contexto);
    if (sub == "reparar")
        return ComandoBancoReparar(contexto);
    if (sub.empty())
        throw ErroUso("falta o subcomando de banco.");
    throw ErroUso("subcomando de banco desconhecido \"" + sub + "\".");
}

} // namespace sisrep::cli
