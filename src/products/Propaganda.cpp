/*
 * Finds the advertising slideshow's frames in a folder, reads each frame's clickable areas from
 * its links INI file, picks the area under the pointer and turns an area into a catalogue SQL
 * condition. QuadrosPropaganda gives each frame's image and links paths. LeLinksPropaganda reads a
 * links path into 21 areas. AreaSobPonteiro and CondicaoPropaganda then work on the areas read.
 */
#include "products/Propaganda.h"

#include "common/ArquivoIni.h"
#include "common/FiltrosSql.h"

#include <fmt/format.h>

#include <filesystem>

namespace sisrep {

std::vector<QuadroPropaganda> QuadrosPropaganda(const std::string& pasta, const std::string& extensao) {
    std::vector<QuadroPropaganda> quadros;
    // n = 0 gives the unnumbered "fundo_principal" and "links.ini", and 1 to 5 give the numbered
    // ones, so there are at most six frames.
    for (int n = 0; n <= kQuadrosNumeradosPropaganda; ++n) {
        const std::string numero = n == 0 ? "" : std::to_string(n);
        // Packages made on another system may spell the names in another case.
        QuadroPropaganda quadro{"fundo_principal" + numero + extensao, "", ""};
        quadro.imagem = LocalizaArquivo(pasta, quadro.nome);
        quadro.links = LocalizaArquivo(pasta, "links" + numero + ".ini");
        // A frame is kept only when its image exists. A missing links file still keeps the frame,
        // and LeLinksPropaganda then gives it only inactive areas.
        if (std::filesystem::is_regular_file(quadro.imagem))
            quadros.push_back(std::move(quadro));
    }
    return quadros;
}

std::vector<TCoordenada> LeLinksPropaganda(const std::string& arquivo) {
    // Preset to 21 default areas, so a missing file or section leaves an inactive area at that
    // position.
    std::vector<TCoordenada> areas(kAreasPropaganda);
    if (!std::filesystem::is_regular_file(arquivo))
        return areas;
    const ArquivoIni ini(arquivo);
    for (int n = 1; n <= kAreasPropaganda; ++n) {
        const std::string secao = fmt::format("IMAGEM{}", n);
        TCoordenada& area = areas[static_cast<std::size_t>(n - 1)];
        area.Tipo = ini.LeTexto(secao, "TIPO");
        // The value and corners are read only for an area that has a TIPO.
        if (!area.Ativa())
            continue;
        area.Valor = ini.LeTexto(secao, "VALOR");
        area.EsquerdaX = static_cast<int>(ini.LeInteiro(secao, "ESQUERDAX", 0));
        area.EsquerdaY = static_cast<int>(ini.LeInteiro(secao, "ESQUERDAY", 0));
        area.DireitaX = static_cast<int>(ini.LeInteiro(secao, "DIREITAX", 0));
        area.DireitaY = static_cast<int>(ini.LeInteiro(secao, "DIREITAY", 0));
    }
    return areas;
}

TCoordenada AreaSobPonteiro(const std::vector<TCoordenada>& areas, int x, int y) {
    for (const TCoordenada& area : areas)
        if (area.Ativa() && area.Contem(x, y))
            return area;
    // A default area has an empty Tipo, which makes it inactive.
    return {};
}

std::string CondicaoPropaganda(const TCoordenada& area) {
    std::string coluna;
    if (area.Tipo == "PRODUTO")
        coluna = "TB_PRODUTO.CODIGO";
    else if (area.Tipo == "GRUPO")
        coluna = "GRUPO";
    else if (area.Tipo == "FORNECEDOR")
        coluna = "FORNECEDOR";
    else
        return {};
    std::string condicao;
    std::size_t inicio = 0;
    // Using `<=` means a Valor without commas still gives one term. For "A,B": fim = 1 gives '%A%'
    // and inicio = 2; then find returns npos, min gives 3, which yields '%B%', and inicio = 4 ends
    // the loop. An empty Valor gives a single '%%' term.
    while (inicio <= area.Valor.size()) {
        const auto fim = std::min(area.Valor.find(',', inicio), area.Valor.size());
        // The first term opens the outer parenthesis, and each later term is joined by "OR" with
        // no spaces around it.
        condicao += condicao.empty() ? "(" : "OR";
        condicao +=
            "(" + coluna + " LIKE " + TextoSql("%" + area.Valor.substr(inicio, fim - inicio) + "%") + ")";
        inicio = fim + 1;
    }
    return condicao + ")";
}

} // namespace sisrep
