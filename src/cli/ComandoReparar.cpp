#include "cli/Comandos.h"
#include "cli/ProgressoTerminal.h"
#include "common/Erro.h"
#include "database/CorrigeBase.h"

#include <cstdio>

namespace sisrep::cli {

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
