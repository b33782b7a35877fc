#pragma once

#include <string>

namespace sisrep {

// The settings files of the program folder and what the screens keep in them.
inline constexpr const char* kArquivoRepresentante = "Representante.Ini";
inline constexpr const char* kArquivoConfig = "Config.ini";

/// How imported product codes are cleaned and matched (section "IMPORTACAO").
struct OpcoesImportacao {
    bool ponto = true;      // remove "."
    bool traco = true;      // remove "-"
    bool barras = true;     // remove "/"
    bool invertidas = true; // remove "\"
    int chave = 0;          // 0 = by product code, 1 = by reference (only in Representante.Ini)

    /// The characters that the chosen options strip from a code.
    std::string CaracteresRemovidos() const;
};

/// Reads section "IMPORTACAO" of `arquivo` (Representante.Ini or Config.ini) in `pasta`.
OpcoesImportacao LeOpcoesImportacao(const std::string& pasta, const char* arquivo);

/// Renames a misspelled "Represenante.Ini" left by old installs; when "Representante.Ini"
/// already exists the old file is left alone and never read. Returns true when it renamed.
bool CorrigeNomeArquivoRepresentante(const std::string& pasta);

} // namespace sisrep
