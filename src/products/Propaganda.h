#pragma once

#include <string>
#include <vector>

namespace sisrep {

/// @brief One clickable area of an advertising image, in pixels from the screen's top-left corner;
/// an empty `Tipo` is an inactive area.
struct TCoordenada {
    std::string Tipo;
    std::string Valor;
    int EsquerdaX = 0;
    int EsquerdaY = 0;
    int DireitaX = 0;
    int DireitaY = 0;

    bool Ativa() const { return !Tipo.empty(); }
    /// The corners belong to the area.
    bool Contem(int x, int y) const {
        return EsquerdaX <= x && x <= DireitaX && EsquerdaY <= y && y <= DireitaY;
    }
};

/// Areas per advertising image: sections "IMAGEM1" to "IMAGEM21" of its links file.
inline constexpr int kAreasPropaganda = 21;
/// Slideshow frames: "fundo_principal" and "fundo_principal1" to "fundo_principal5".
inline constexpr int kQuadrosNumeradosPropaganda = 5;

/// One frame of the slideshow as the images folder holds it.
struct QuadroPropaganda {
    std::string nome;   ///< "fundo_principal" + N + extension
    std::string imagem; ///< its path
    std::string links;  ///< the path of its links file ("links.ini", "links" + N + ".ini")
};

/// The frames present in `pasta`, in slideshow order (names matched without regard to case).
std::vector<QuadroPropaganda> QuadrosPropaganda(const std::string& pasta, const std::string& extensao);

/// The 21 areas of a links file, in section order; a section without "TIPO" (or a missing file)
/// gives an inactive area, and the sections after it are still read.
std::vector<TCoordenada> LeLinksPropaganda(const std::string& arquivo);

/// The area under the pointer: the first active area that contains (x, y); an inactive one when none.
TCoordenada AreaSobPonteiro(const std::vector<TCoordenada>& areas, int x, int y);

/// The catalogue condition of an area of type "PRODUTO", "GRUPO" or "FORNECEDOR": one LIKE per value
/// of `Valor` (separated by ","), joined by OR, as in
/// "((TB_PRODUTO.CODIGO LIKE '%A%')OR(TB_PRODUTO.CODIGO LIKE '%B%'))". Empty for any other type.
std::string CondicaoPropaganda(const TCoordenada& area);

} // namespace sisrep
