#pragma once

#include <string>
#include <string_view>

namespace sisrep {

// The files of a promotion's outputs.

/// The e-mailed price list, in the PDF folder; each one replaces the last.
inline constexpr const char* kArquivoPromocaoPdf = "Promocao.PDF";
/// The flyer background of a promotion without its own picture.
inline constexpr const char* kFundoFolderPadrao = "fundo_folder.jpg";
/// What the flyer says, and then prints nothing, when neither background exists.
inline constexpr const char* kFundoFolderNaoLocalizado =
    "Não foi possível localizar a imagem de fundo para a promoção selecionada.";

/// The promotion's own picture: `pastaImagens` + description + `extensao`, when it exists; else "".
/// The price list prints it as its header, the flyer as its background. Throws ErroSisrep
/// ("Não foi possível verificar a imagem com esse nome de promoção.") when the folder cannot be
/// checked.
std::string ImagemPromocao(const std::string& pastaImagens, std::string_view descricao,
                           std::string_view extensao);

/// The flyer's background: the promotion's own picture, else "fundo_folder.jpg" of the pictures
/// folder, else "" (no flyer: kFundoFolderNaoLocalizado). Throws as ImagemPromocao.
std::string FundoFolderPromocao(const std::string& pastaImagens, std::string_view descricao,
                                std::string_view extensao);

} // namespace sisrep
