/*
 * Checks how the per-user data folder is picked from an OrigemPasta, which holds SISREP_PASTA,
 * XDG_DATA_HOME, HOME and the executable's path, and how system error codes are described in
 * Portuguese. The fixture builds a temporary tree with two layouts. One has usr/bin/sisrep beside
 * the package mark usr/share/sisrep/pasta-do-usuario. The other has build/bin/sisrep with no mark.
 * Each case passes one of the two paths, and only the first is expected to count as installed.
 */
#include "common/PastaSistema.h"
#include "common/Erro.h"
#include "common/ErroSistema.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace sisrep::test {
namespace {

/// An installed tree (`usr/bin/sisrep` with the package's mark) and a tree of the source's kind.
class PastaSistemaTest : public ::testing::Test {
public:
    PastaSistemaTest() {
        fs::create_directories(raiz.Caminho() / "usr/bin");
        fs::create_directories(raiz.Caminho() / "usr/share/sisrep");
        fs::create_directories(raiz.Caminho() / "build/bin");
        // The mark sits under usr/share/sisrep, next to usr/bin; the build tree has nothing like
        // it, and that difference is what separates the two kinds of case.
        std::ofstream(raiz.Arquivo("usr/share/sisrep/pasta-do-usuario")) << "pacote\n";
    }
    std::string Instalado() const { return raiz.Arquivo("usr/bin/sisrep"); }
    std::string Compilado() const { return raiz.Arquivo("build/bin/sisrep"); }

    PastaTemporaria raiz;
};

TEST_F(PastaSistemaTest, OrigemDaPasta) {
    struct Caso {
        const char* nome;
        OrigemPasta origem;
        std::string pasta;
    };
    // The expected folders show the rules. A backslash in SISREP_PASTA becomes a slash and a
    // trailing slash is added. A relative XDG_DATA_HOME is ignored in favour of HOME/.local/share.
    // A compiled program uses its own folder whatever XDG says.
    const std::vector<Caso> casos = {
        {"SISREP_PASTA vale para todos", {"/dados\\rep", "/xdg", "/home/r", Instalado()}, "/dados/rep/"},
        {"instalado: XDG_DATA_HOME", {"", "/xdg/", "/home/r", Instalado()}, "/xdg/sisrep/"},
        {"instalado sem XDG: HOME", {"", "", "/home/r", Instalado()}, "/home/r/.local/share/sisrep/"},
        {"XDG relativo é ignorado", {"", "xdg", "/home/r", Instalado()}, "/home/r/.local/share/sisrep/"},
        {"compilado: a pasta do executável",
         {"", "/xdg", "/home/r", Compilado()},
         raiz.Pasta() + "build/bin/"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(PastaSistemaDe(caso.origem), caso.pasta) << caso.nome;
    EXPECT_TRUE(ProgramaInstalado(Instalado()));
    EXPECT_FALSE(ProgramaInstalado(Compilado()));
    // An empty path is not an installed program.
    EXPECT_FALSE(ProgramaInstalado(""));
}

// Without HOME and XDG_DATA_HOME, an installed program has no folder to use, and the error must
// name both missing variables.
TEST_F(PastaSistemaTest, InstaladoSemHomeNemXdgDizPorque) {
    try {
        PastaSistemaDe({"", "", "", Instalado()});
        FAIL() << "sem pasta";
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Não foi possível determinar a pasta do sistema deste usuário: nem "
                                  "XDG_DATA_HOME nem HOME estão definidas.");
    }
}

TEST(ErroSistema, MotivosEmPortugues) {
    EXPECT_EQ(DescreveErroSistema(std::error_code(EACCES, std::generic_category())), "permissão negada");
    EXPECT_EQ(DescreveErroSistema(std::error_code(ENOSPC, std::system_category())), "disco cheio");
    EXPECT_EQ(DescreveErroSistema(std::error_code(ENOTDIR, std::generic_category())),
              "há um arquivo com esse nome no caminho");
    // A code with no Portuguese text falls back to the standard message; ENOSPC is recognised even
    // when it comes in the system category.
    EXPECT_EQ(DescreveErroSistema(std::error_code(EIO, std::generic_category())),
              std::error_code(EIO, std::generic_category()).message());
}

} // namespace
} // namespace sisrep::test
