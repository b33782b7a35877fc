#pragma once

#include <string>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

/// What GeraImagensDemo wrote.
struct ResumoImagensDemo {
    int pacotes = 0; ///< picture packages (the advertising package apart)
    int imagens = 0; ///< product pictures in them
};

/// The advertising package "imagens_fundorep.zip" of the reference server's demo.
inline constexpr const char* kPacotePropaganda = "imagens_fundorep.zip";

/// @brief Draws the demo's pictures and writes them, packed, into `pasta` for the download host:
/// the advertising package (three slideshow frames with their clickable areas, the bottom strip,
/// the brand image and the placeholder of products without a picture) and picture packages of
/// `porPacote` pictures for the first `produtos` products of the store (some with a second picture,
/// "CODE (1).jpg"). IMAGENS then lists exactly those picture packages. Draws text, so a
/// QGuiApplication must exist. Throws ErroSisrep when a file cannot be written.
ResumoImagensDemo GeraImagensDemo(Conexao& banco, const std::string& pasta, int produtos = 300,
                                  int porPacote = 20);

} // namespace sisrep::servidor
