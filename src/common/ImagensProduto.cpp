/*
 * Builds the file names of a product's pictures and picks the file to show. Every occurrence of
 * ".jpg" in a name is swapped for the wanted extension, in any letter case. NomesImagensProduto
 * returns bare names: the product's own name first, then each numbered variant found on disk in
 * `pasta`. ArquivoImagemProduto returns a full path instead: `pasta` plus the name, the
 * placeholder, or "" when neither exists.
 */
#include "common/ImagensProduto.h"

#include "common/Textos.h"

#include <filesystem>
#include <system_error>

namespace sisrep {

namespace {

// The error_code overload makes a missing or unreadable path give false instead of throwing. The
// text is taken as UTF-8.
bool ExisteArquivo(const std::string& caminho) {
    std::error_code erro;
    return std::filesystem::is_regular_file(std::filesystem::u8path(caminho), erro);
}

// Folds only ASCII A–Z, so accented letters must match exactly.
bool Igual(char a, char b) {
    const auto minuscula = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    };
    return minuscula(a) == minuscula(b);
}

} // namespace

// Replaces every match, not just the last one: "A.JPG.jpg" with ".png" gives "A.png.png".
std::string TrocaExtensaoImagem(std::string_view nome, std::string_view extensao) {
    constexpr std::string_view jpg = ".jpg";
    std::string resultado;
    resultado.reserve(nome.size());
    std::size_t i = 0;
    while (i < nome.size()) {
        bool achou = i + jpg.size() <= nome.size();
        for (std::size_t k = 0; achou && k < jpg.size(); ++k)
            achou = Igual(nome[i + k], jpg[k]);
        if (achou) {
            resultado.append(extensao);
            i += jpg.size();
        } else {
            resultado.push_back(nome[i++]);
        }
    }
    return resultado;
}

std::vector<std::string> NomesImagensProduto(const std::string& pasta, std::string_view nome,
                                             std::string_view sufixo, std::string_view prefixo,
                                             std::string_view extensao) {
    const std::string proprio = TrocaExtensaoImagem(nome, extensao);
    std::vector<std::string> nomes{proprio};
    if (Apara(proprio).empty())
        return nomes;
    // Cuts four characters, the length of ".jpg", whatever `extensao` is: "X.jpg" gives "X".
    const std::string base = proprio.size() > 4 ? proprio.substr(0, proprio.size() - 4) : std::string();
    if (base.empty())
        return nomes;
    // All ten numbers are probed and gaps are skipped, so finding only 1 and 3 still yields both
    // names.
    for (int i = 1; i <= 10; ++i) {
        std::string outro = base;
        outro.append(prefixo).append(std::to_string(i)).append(sufixo).append(extensao);
        if (ExisteArquivo(pasta + outro))
            nomes.push_back(std::move(outro));
    }
    return nomes;
}

std::string ArquivoImagemProduto(const std::string& pasta, std::string_view nome, std::string_view extensao) {
    const std::string proprio = TrocaExtensaoImagem(nome, extensao);
    if (!Apara(proprio).empty() && ExisteArquivo(pasta + proprio))
        return pasta + proprio;
    std::string fundo = pasta + kImagemFundoProduto + std::string(extensao);
    if (ExisteArquivo(fundo))
        return fundo;
    return {};
}

} // namespace sisrep
