/*
 * Reads the import options from a settings file and renames a misspelled representative settings
 * file; both work on the program folder as normalized by NormalizaPasta.
 */
#include "common/Configuracoes.h"

#include "common/ArquivoIni.h"
#include "common/PastaSistema.h"

#include <filesystem>

namespace sisrep {

std::string OpcoesImportacao::CaracteresRemovidos() const {
    // With every option on, the result is ".-/\" in that order.
    std::string caracteres;
    if (ponto)
        caracteres += '.';
    if (traco)
        caracteres += '-';
    if (barras)
        caracteres += '/';
    if (invertidas)
        caracteres += '\\';
    return caracteres;
}

OpcoesImportacao LeOpcoesImportacao(const std::string& pasta, const char* arquivo) {
    const ArquivoIni ini(NormalizaPasta(pasta) + arquivo);
    OpcoesImportacao opcoes;
    // A missing key keeps its stripping on and keeps the match by product code.
    opcoes.ponto = ini.LeLogico("IMPORTACAO", "PONTO", true);
    opcoes.traco = ini.LeLogico("IMPORTACAO", "TRACO", true);
    opcoes.barras = ini.LeLogico("IMPORTACAO", "BARRAS", true);
    opcoes.invertidas = ini.LeLogico("IMPORTACAO", "INVERTIDAS", true);
    opcoes.chave = static_cast<int>(ini.LeInteiro("IMPORTACAO", "CHAVE", 0));
    return opcoes;
}

bool CorrigeNomeArquivoRepresentante(const std::string& pasta) {
    const std::string base = NormalizaPasta(pasta);
    const std::string errado = LocalizaArquivo(base, "Represenante.Ini");
    const std::string certo = LocalizaArquivo(base, kArquivoRepresentante);
    std::error_code erro;
    // An error while checking either path counts as that file not existing, so nothing is renamed.
    if (!std::filesystem::exists(errado, erro) || std::filesystem::exists(certo, erro))
        return false;
    // The file gets the correct name directly in the folder; a failed rename makes the function
    // return false.
    std::filesystem::rename(errado, base + kArquivoRepresentante, erro);
    return !erro;
}

} // namespace sisrep
