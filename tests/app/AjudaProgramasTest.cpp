#include "support/Processo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// Every program answers --help with its usage on stdout and status 0, without a display, a program
// folder or a server: the program itself must not start its windows for it.
TEST(AjudaProgramas, HelpMostraOUsoETerminaComSucesso) {
    struct Caso {
        const char* programa;
        std::vector<std::string> argumentos;
        const char* uso;
    };
    const std::vector<Caso> casos = {
        {SISREP_PROGRAMA, {"--help"}, "Uso: sisrep [--help]"},
        {SISREP_PROGRAMA, {"-h"}, "Uso: sisrep [--help]"},
        {SISREP_CLI, {"--help"}, "Uso: sisrep-cli [--pasta PASTA] COMANDO [ARGUMENTOS]"},
        {SISREP_CLI,
         {"--pasta", "/nao/existe", "-h"},
         "Uso: sisrep-cli [--pasta PASTA] COMANDO [ARGUMENTOS]"},
        {SISREP_SERVIDOR, {"--help"}, "Uso: sisrep-servidor [--porta N]"},
        {SISREP_SERVIDOR, {"--porta", "1", "-h"}, "Uso: sisrep-servidor [--porta N]"},
    };
    // No display and no program folder: --help needs neither.
    const test::AmbienteProcesso ambiente = {{"DISPLAY", std::nullopt},
                                             {"WAYLAND_DISPLAY", std::nullopt},
                                             {"QT_QPA_PLATFORM", std::nullopt},
                                             {"SISREP_PASTA", "/nao/existe"}};
    for (const Caso& caso : casos) {
        const auto resultado = test::ExecutaProcesso(caso.programa, caso.argumentos, ambiente);
        const std::string chamada = std::string(caso.programa) + " " + caso.argumentos.back();
        EXPECT_EQ(resultado.codigo, 0) << chamada << "\n" << resultado.erro;
        EXPECT_EQ(resultado.saida.rfind(caso.uso, 0), 0u) << chamada << "\n" << resultado.saida;
        EXPECT_EQ(resultado.erro, "") << chamada;
    }
    // A wrong call still answers with the usage on stderr and status 2.
    const auto errado = test::ExecutaProcesso(SISREP_SERVIDOR, {"--nao-existe"}, ambiente);
    EXPECT_EQ(errado.codigo, 2);
    EXPECT_NE(errado.erro.find("opção desconhecida: --nao-existe"), std::string::npos) << errado.erro;
    EXPECT_EQ(errado.saida, "");
}

} // namespace
} // namespace sisrep
