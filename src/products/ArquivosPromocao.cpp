#include "products/ArquivosPromocao.h"

#include "common/Erro.h"

#include <filesystem>

namespace sisrep {

namespace {

bool Existe(const std::string& arquivo) {
    std::error_code erro;
    const bool existe = std::filesystem::is_regular_file(std::filesystem::u8path(arquivo), erro);
    // A missing file or folder is an answer; anything else (no permission) is not.
    if (erro && erro != std::errc::no_such_file_or_directory && erro != std::errc::not_a_directory)
        throw ErroSisrep("Não foi possível verificar a imagem com esse nome de promoção.",
                         arquivo + ": " + erro.message());
    return existe;
}

} // namespace

std::string ImagemPromocao(const std::string& pastaImagens, std::string_view descricao,
                           std::string_view extensao) {
    // A description is no path: one with a folder separator cannot name a picture of the folder.
    if (descricao.empty() || descricao.find_first_of("/\\") != std::string_view::npos)
        return {};
    const std::string arquivo = pastaImagens + std::string(descricao) + std::string(extensao);
    return Existe(arquivo) ? arquivo : std::string();
}

std::string FundoFolderPromocao(const std::string& pastaImagens, std::string_view descricao,
                                std::string_view extensao) {
    if (std::string proprio = ImagemPromocao(pastaImagens, descricao, extensao); !proprio.empty())
        return proprio;
    const std::string padrao = pastaImagens + kFundoFolderPadrao;
    return Existe(padrao) ? padrao : std::string();
}

} // namespace sisrep
