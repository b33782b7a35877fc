// sisrep: the representatives' desktop program.
#include "app/ui/InicioAplicacao.h"
#include "common/SessaoSistema.h"

#include <cstdio>
#include <string_view>

namespace {

constexpr const char* kUso =
    "Uso: sisrep [--help] [--versao]\n"
    "Programa dos representantes: abre a apresentação, a base DADOS.FRM e a tela de acesso.\n"
    "A pasta do sistema (DADOS.FRM e os arquivos de configuração) é a indicada por SISREP_PASTA;\n"
    "sem ela, a do executável ou, no programa instalado pelo pacote, $XDG_DATA_HOME/sisrep\n"
    "(normalmente ~/.local/share/sisrep), preparada no primeiro início com a base de dados e o que\n"
    "a distribuidora deixou em /etc/sisrep.\n"
    "Opções:\n"
    "  --help, -h  mostra esta ajuda e termina\n"
    "  --versao    mostra a versão do programa e termina\n";

} // namespace

// Options are scanned in order and the first match wins: "sisrep --versao --help" prints only the
// version.
int main(int argc, char** argv) {
    // Answered before any window or the single-instance lock exists: they need no display.
    for (int i = 1; i < argc; ++i) {
        const std::string_view opcao = argv[i];
        if (opcao == "--help" || opcao == "-h") {
            std::fputs(kUso, stdout);
            return 0;
        }
        if (opcao == "--versao") {
            std::printf("sisrep %s\n", sisrep::kVersaoSistema);
            return 0;
        }
    }
    // Any other argument, known or not, passes unchanged to ExecutaSisrep.
    return sisrep::ExecutaSisrep(argc, argv);
}
