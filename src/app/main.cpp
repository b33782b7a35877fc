// sisrep: the representatives' desktop program.
#include "app/ui/InicioAplicacao.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUso =
    "Uso: sisrep [--help]\n"
    "Programa dos representantes: abre a apresentação, a base DADOS.FRM e a tela de acesso.\n"
    "A pasta do sistema é a do executável; SISREP_PASTA indica outra.\n"
    "Opções:\n"
    "  --help, -h  mostra esta ajuda e termina\n";

} // namespace

int main(int argc, char** argv) {
    // Answered before any window or the single-instance lock exists: it needs no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view opcao = argv[i];
        if (opcao == "--help" || opcao == "-h") {
            std::fputs(kUso, stdout);
            return 0;
        }
    }
    return sisrep::ExecutaSisrep(argc, argv);
}
