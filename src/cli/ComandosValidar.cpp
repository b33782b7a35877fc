/*
 * Checks a CPF, CNPJ or state registration given on the command line. The document word is matched
 * without regard to case. The number of words that must follow depends on that word. The result is
 * printed as "válido" or "inválido" and also returned as exit code 0 or 1.
 */
#include "cli/Comandos.h"
#include "customers/ValidacaoDocumentos.h"

#include <cstdio>
#include <string>

namespace sisrep::cli {

namespace {

// Only ASCII A to Z are lowered, so "CPF" and "Cnpj" match and other bytes are left as they are.
std::string Minusculas(std::string texto) {
    for (char& c : texto)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return texto;
}

} // namespace

// The support desk's check of a customer's documents: the answer is both printed and the exit code.
int ComandoValidar(const ContextoCli& contexto) {
    const auto& argumentos = contexto.argumentos;
    if (argumentos.empty())
        throw ErroUso("informe o documento: cpf, cnpj ou ie.");
    const std::string documento = Minusculas(argumentos.front());
    bool valido = false;
    if (documento == "cpf" || documento == "cnpj") {
        if (argumentos.size() != 2)
            throw ErroUso("informe exatamente um número de " + documento + ".");
        // The CPF and CNPJ share one validator, with moCPF or moCNPJ picking the rule.
        valido = ValidaCNPJCPF(argumentos[1], documento == "cpf" ? moCPF : moCNPJ);
    } else if (documento == "ie") {
        // The words are UF then number, but the validator takes them the other way round: number
        // first, then UF.
        if (argumentos.size() != 3)
            throw ErroUso("informe a UF e a inscrição estadual.");
        valido = ValidaInscricaoEstadual(argumentos[2], argumentos[1]);
    } else {
        throw ErroUso("documento desconhecido \"" + argumentos.front() + "\": use cpf, cnpj ou ie.");
    }
    std::puts(valido ? "válido" : "inválido");
    return valido ? 0 : 1;
}

} // namespace sisrep::cli
