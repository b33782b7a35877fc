/*
 * Tests TrocaArquivos, which moves an update's unpacked files into the program folder and sets the
 * replaced files aside. Also tests GuardaCopiasBak, which turns the set-aside files into .BAK
 * copies. Every rename goes through a callback, so the tests can count renames and make any single
 * one fail. Each test compares whole-folder pictures taken before and after.
 */
#include "sync/TrocaArquivos.h"
#include "common/Erro.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

namespace fs = std::filesystem;

namespace sisrep::test {
namespace {

using Retrato = std::map<std::string, std::string>;

void Grava(const fs::path& arquivo, const std::string& conteudo) {
    fs::create_directories(arquivo.parent_path());
    // Opening with trunc overwrites an existing file. The parent folders are created first, so
    // nested paths such as lib/extra work.
    std::ofstream(arquivo, std::ios::binary | std::ios::trunc) << conteudo;
}

/// Every entry under `pasta`: a file by its content, a folder as "<pasta>".
Retrato Retrata(const fs::path& pasta) {
    Retrato retrato;
    // Keys are paths relative to pasta, and std::map keeps them sorted, so two pictures compare
    // regardless of visit order. Folders are included, so an extra or missing empty folder counts
    // as a change.
    for (const auto& item : fs::recursive_directory_iterator(pasta)) {
        const std::string nome = fs::relative(item.path(), pasta).string();
        if (item.is_directory()) {
            retrato[nome] = "<pasta>";
        } else {
            std::ifstream entrada(item.path(), std::ios::binary);
            retrato[nome] = {std::istreambuf_iterator<char>(entrada), std::istreambuf_iterator<char>()};
        }
    }
    return retrato;
}

/// An installed program and the unpacked files of its update, side by side.
struct Cenario {
    PastaTemporaria raiz;
    // raiz is declared first, so it exists when these paths are computed from it.
    fs::path programa = raiz.Caminho() / "programa";
    fs::path novos = raiz.Caminho() / "preparo" / "novos";
    fs::path antigos = raiz.Caminho() / "preparo" / "antigos";

    Cenario() {
        Grava(programa / "sisrep", "programa velho");
        Grava(programa / "sisrep-cli", "cli velho");
        Grava(programa / "sisrep.BAK", "copia de uma atualizacao anterior");
        Grava(programa / "lib" / "modulo.so", "modulo velho");
        Grava(programa / "DADOS.FRM", "dados do representante");
        Grava(novos / "sisrep", "programa novo");
        Grava(novos / "sisrep-cli", "cli novo");
        Grava(novos / "lib" / "modulo.so", "modulo novo");
        Grava(novos / "lib" / "extra" / "recurso.dat", "recurso novo");
        Grava(novos / "leiame.txt", "novidades");
    }
};

TEST(TrocaArquivos, SubstituiGuardaBakENaoTocaNoResto) {
    Cenario c;
    int renomeacoes = 0;
    TrocaArquivos(c.novos, c.antigos, c.programa, [&](const fs::path& de, const fs::path& para) {
        ++renomeacoes;
        fs::rename(de, para);
    });
    // Three files exist in both folders and go aside: sisrep, sisrep-cli and lib/modulo.so. Five
    // new files come in, the same three plus lib/extra/recurso.dat and leiame.txt, giving 3 + 5 =
    // 8.
    EXPECT_EQ(renomeacoes, 8) << "three files go aside, five come in";
    GuardaCopiasBak(c.antigos, c.programa);
    // The earlier sisrep.BAK is replaced by the old program. DADOS.FRM is not part of the update,
    // so it stays untouched.
    EXPECT_EQ(Retrata(c.programa), (Retrato{{"DADOS.FRM", "dados do representante"},
                                            {"leiame.txt", "novidades"},
                                            {"lib", "<pasta>"},
                                            {"lib/extra", "<pasta>"},
                                            {"lib/extra/recurso.dat", "recurso novo"},
                                            {"lib/modulo.so", "modulo novo"},
                                            {"lib/modulo.so.BAK", "modulo velho"},
                                            {"sisrep", "programa novo"},
                                            {"sisrep-cli", "cli novo"},
                                            {"sisrep-cli.BAK", "cli velho"},
                                            {"sisrep.BAK", "programa velho"}}));
}

// The switch interrupted at every one of its renames, after the rename and before it (a busy file):
// the program folder is left exactly as it was.
TEST(TrocaArquivos, InterrompidaEmQualquerPassoDeixaAPastaComoEra) {
    // depois true renames and then throws, as if the move happened but was reported as failed.
    // false throws before renaming, as with a busy file. Both modes are tried at each of the 8
    // renames.
    for (const bool depois : {true, false}) {
        for (int falha = 1; falha <= 8; ++falha) {
            Cenario c;
            const Retrato antes = Retrata(c.programa);
            int passo = 0;
            const auto renomeia = [&](const fs::path& de, const fs::path& para) {
                ++passo;
                if (depois)
                    fs::rename(de, para);
                if (passo == falha)
                    throw fs::filesystem_error("arquivo em uso", de,
                                               std::make_error_code(std::errc::device_or_resource_busy));
                if (!depois)
                    fs::rename(de, para);
            };
            // The failure must come out as ErroSisrep saying the files could not be replaced, with
            // no mention of restoring. The folder must then equal its earlier picture, so every
            // completed rename has to be undone. If TrocaArquivos throws any other exception type,
            // the test aborts.
            try {
                TrocaArquivos(c.novos, c.antigos, c.programa, renomeia);
                ADD_FAILURE() << "a falha no passo " << falha << " passou em silêncio";
            } catch (const ErroSisrep& erro) {
                EXPECT_NE(std::string(erro.what()).find("Não foi possível substituir"), std::string::npos);
                EXPECT_EQ(std::string(erro.what()).find("restaurar"), std::string::npos) << erro.what();
            }
            EXPECT_EQ(Retrata(c.programa), antes) << "passo " << falha << (depois ? " depois" : " antes");
        }
    }
}

TEST(TrocaArquivos, UmaPastaNoLugarDeUmArquivoNadaMuda) {
    Cenario c;
    // A folder stands where the update brings a file, and the default rename is used. The call
    // must throw and leave the program folder exactly as before.
    fs::create_directories(c.programa / "leiame.txt");
    const Retrato antes = Retrata(c.programa);
    EXPECT_THROW(TrocaArquivos(c.novos, c.antigos, c.programa), ErroSisrep);
    EXPECT_EQ(Retrata(c.programa), antes);
}

} // namespace
} // namespace sisrep::test
