/*
 * Maps parameter types to the server class's codes, decides which types travel in the URL path,
 * and reduces a method text to its bare name.
 */
#include "server/MetodoServidor.h"

namespace sisrep {

int CodigoTipo(TipoParametro tipo) {
    switch (tipo) {
    case TipoParametro::Booleano:
        return 4;
    case TipoParametro::Inteiro:
        return 6;
    case TipoParametro::Real:
        return 7;
    case TipoParametro::Inteiro64:
        return 18;
    case TipoParametro::Texto:
        return 26;
    case TipoParametro::Tabela:
        return 23;
    default:
        return 37;
    }
}

bool CabeNoCaminho(TipoParametro tipo) {
    return tipo == TipoParametro::Booleano || tipo == TipoParametro::Inteiro || tipo == TipoParametro::Real ||
           tipo == TipoParametro::Texto;
}

std::string MetodoServidor::Nome() const {
    // Without a '.', npos + 1 wraps to 0, so the whole text is kept and only the quotes are
    // removed.
    std::string nome = texto.substr(texto.find('.') + 1);
    std::erase(nome, '"');
    return nome;
}

} // namespace sisrep
