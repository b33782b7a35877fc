/*
 * Unit tests for the advertising helpers. They cover reading a links file into a fixed set of 21
 * area slots, picking the area under a point, turning an area into a catalogue filter by its type,
 * and listing the frame pictures of a folder with the links file that belongs to each.
 */
#include "products/Propaganda.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sisrep {
namespace {

TEST(Propaganda, LinksLidosPorSecaoComEntradaInativaNoMeio) {
    test::PastaTemporaria pasta;
    // The file uses CRLF line ends and has a section without TIPO, a section named in lower case,
    // and a section IMAGEM22 past the 21 slots; the test expects 21 areas whatever the file holds.
    std::ofstream(pasta.Arquivo("links.ini"))
        << "[IMAGEM1]\r\nTIPO=LINK\r\nVALOR=https://exemplo/\r\nESQUERDAX=10\r\n"
           "ESQUERDAY=20\r\nDIREITAX=110\r\nDIREITAY=80\r\n"
           "[IMAGEM2]\r\nVALOR=sem tipo\r\nESQUERDAX=1\r\n"
           "[imagem3]\r\nTIPO=GRUPO\r\nVALOR=FREIOS\r\nDIREITAX=x\r\n"
           "[IMAGEM22]\r\nTIPO=LINK\r\n";
    const auto areas = LeLinksPropaganda(pasta.Arquivo("links.ini"));
    ASSERT_EQ(areas.size(), 21U);
    EXPECT_EQ(areas[0].Tipo, "LINK");
    EXPECT_EQ(areas[0].Valor, "https://exemplo/");
    EXPECT_EQ(areas[0].DireitaY, 80);
    // IMAGEM2 has no TIPO, so the test expects it to be inactive and to keep no value, even though
    // the file gives it one.
    EXPECT_FALSE(areas[1].Ativa());
    EXPECT_EQ(areas[1].Valor, "") << "an inactive area keeps nothing";
    // The section written [imagem3] lands in slot 2, so section names are expected to match
    // without regard to case.
    EXPECT_EQ(areas[2].Tipo, "GRUPO");
    EXPECT_EQ(areas[2].DireitaX, 0) << "a number that does not read is 0";
    // Every slot after the three read ones stays inactive, including the one an IMAGEM22 section
    // would name.
    for (std::size_t i = 3; i < areas.size(); ++i)
        EXPECT_FALSE(areas[i].Ativa()) << i;
    // A missing file still gives the full 21 slots, all expected to be empty areas.
    const auto semArquivo = LeLinksPropaganda(pasta.Arquivo("links9.ini"));
    EXPECT_EQ(semArquivo.size(), 21U);
    EXPECT_FALSE(semArquivo[0].Ativa());
}

TEST(Propaganda, AreaSobOPonteiroComOsCantosDentro) {
    // Slots left default-constructed here stand for unused areas.
    std::vector<TCoordenada> areas(21);
    // Slot 0 covers every test point, so any hit on it would show that inactive areas are taken.
    areas[0] = {"", "inativa", 0, 0, 500, 500}; // covers everything, but inactive
    areas[1] = {"PRODUTO", "A", 100, 50, 200, 150};
    areas[2] = {"GRUPO", "B", 150, 100, 300, 200}; // overlaps the previous one
    struct Caso {
        int x, y;
        const char* valor;
    };
    // All four corners of A count as inside. (175,125) lies in both A and B and must give A, so
    // the earliest active slot wins. (201,150) is only in B. One pixel past any edge gives no
    // area.
    for (const Caso& caso : {Caso{100, 50, "A"}, Caso{200, 50, "A"}, Caso{100, 150, "A"}, Caso{200, 150, "A"},
                             Caso{175, 125, "A"}, Caso{201, 150, "B"}, Caso{300, 200, "B"}, Caso{99, 50, ""},
                             Caso{100, 49, ""}, Caso{301, 200, ""}, Caso{300, 201, ""}})
        EXPECT_EQ(AreaSobPonteiro(areas, caso.x, caso.y).Valor, caso.valor) << caso.x << "," << caso.y;
}

// PRODUTO maps to TB_PRODUTO.CODIGO and each comma-separated value becomes its own LIKE, joined
// with OR. A quote in the value is doubled. LINK, an empty type and a lower-case "produto" all
// give no condition, so the type is matched with its case.
TEST(Propaganda, CondicaoDoCatalogoPorTipo) {
    EXPECT_EQ(CondicaoPropaganda({"PRODUTO", "A,B"}),
              "((TB_PRODUTO.CODIGO LIKE '%A%')OR(TB_PRODUTO.CODIGO LIKE '%B%'))");
    EXPECT_EQ(CondicaoPropaganda({"GRUPO", "FREIOS"}), "((GRUPO LIKE '%FREIOS%'))");
    EXPECT_EQ(CondicaoPropaganda({"FORNECEDOR", "D'ANGELO"}), "((FORNECEDOR LIKE '%D''ANGELO%'))");
    EXPECT_EQ(CondicaoPropaganda({"LINK", "https://exemplo/"}), "");
    EXPECT_EQ(CondicaoPropaganda({"", "A"}), "");
    EXPECT_EQ(CondicaoPropaganda({"produto", "A"}), "");
}

TEST(Propaganda, QuadrosNaOrdemEmQualquerCaixa) {
    test::PastaTemporaria pasta;
    // There is a frame without a number, one with a capitalised name, one numbered 6, and a links
    // file for frame 2 in odd case. No links.ini is written.
    for (const char* nome :
         {"fundo_principal.jpg", "FUNDO_PRINCIPAL2.jpg", "fundo_principal6.jpg", "Links2.INI"})
        std::ofstream(pasta.Arquivo(nome)) << "x";
    const auto quadros = QuadrosPropaganda(pasta.Pasta(), ".jpg");
    // Only the unnumbered frame and frame 2 are expected; fundo_principal6.jpg is left out.
    ASSERT_EQ(quadros.size(), 2U);
    EXPECT_EQ(quadros[0].nome, "fundo_principal.jpg");
    // The links path for the first frame is built as links.ini even though no such file exists.
    EXPECT_EQ(quadros[0].links, pasta.Arquivo("links.ini"));
    // The frame's name comes out in lower case, while its picture and links paths keep the case
    // found on disk.
    EXPECT_EQ(quadros[1].nome, "fundo_principal2.jpg");
    EXPECT_EQ(quadros[1].imagem, pasta.Arquivo("FUNDO_PRINCIPAL2.jpg"));
    EXPECT_EQ(quadros[1].links, pasta.Arquivo("Links2.INI"));
}

} // namespace
} // namespace sisrep
