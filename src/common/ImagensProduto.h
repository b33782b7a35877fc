#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The placeholder picture shown where a product has none (in the pictures folder, with the extension).
inline constexpr const char* kImagemFundoProduto = "fundo_produto";

/// The picture name with ".jpg" (in any letter case) replaced by `extensao`.
std::string TrocaExtensaoImagem(std::string_view nome, std::string_view extensao);

/// @brief The picture names of a product, for the next/previous buttons: `nome` itself first, then
/// each further picture that exists in `pasta`, named after `nome` without its extension plus
/// `prefixo` + 1..10 + `sufixo` + the extension ("X.jpg" gives "X (1).jpg" .. "X (10).jpg").
/// A blank name has no further pictures.
std::vector<std::string> NomesImagensProduto(const std::string& pasta, std::string_view nome,
                                             std::string_view sufixo, std::string_view prefixo,
                                             std::string_view extensao = ".jpg");

/// The file to show for a product picture: `pasta` + `nome` when it exists, else the placeholder
/// "fundo_produto" + `extensao` when that exists, else "".
std::string ArquivoImagemProduto(const std::string& pasta, std::string_view nome,
                                 std::string_view extensao = ".jpg");

} // namespace sisrep
