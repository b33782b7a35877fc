#include "cli/Comandos.h"
#include "common/Erro.h"
#include "common/Progresso.h"
#include "database/CorrigeBase.h"

#include <cstdio>

namespace sisrep::cli {
namespace {

/// Shows the repair's progress lines as they come; the support desk watches a long rebuild.
class ProgressoTerminal : public Progresso {
public:
    void Log(const std::string& linha) override {
        std::fputs((linha + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
};

} // namespace

int ComandoBancoReparar(const ContextoCli& contexto) {
    auto argumentos = contexto.argumentos;
    if (!argumentos.empty() && argumentos.front() == "reparar")
        argumentos.erase(argumentos.begin());
    if (!argumentos.empty())
        throw ErroUso("banco reparar não recebe argumentos.");

    ProgressoTerminal progresso;
    const TResultado resultado = CorrigeBase(contexto.pasta, &progresso);
    if (!resultado.Resultado)
        throw ErroSisrep(MensagemFinalCorrigeBase(resultado));
    // The command line does not restart the program, so the window's closing sentence is left out.
    std::fputs("Manutenção do banco de dados efetuada com sucesso.\n", stdout);
    return 0;
}

} // namespace sisrep::cli
