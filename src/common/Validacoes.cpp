/*
 * Checks the shape of an e-mail address and of a dotted IPv4 address by scanning the text, with no
 * lookup. Both functions accept only the plain characters listed and reject anything else.
 */
#include "common/Validacoes.h"

#include <algorithm>

namespace sisrep {

namespace {

bool CaractereEmail(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.';
}

} // namespace

bool ValidaEmail(std::string_view texto) {
    const auto arroba = texto.find('@');
    if (arroba == std::string_view::npos)
        return false;
    const std::string_view local = texto.substr(0, arroba);
    const std::string_view dominio = texto.substr(arroba + 1);
    if (local.empty() || dominio.size() < 5)
        return false;
    const auto ponto = dominio.find('.');
    // Only the domain's first dot is tested, and it needs at least two characters after it: in
    // "abcd.e", the dot at 4 gives 6 >= 6, so it fails.
    if (ponto == std::string_view::npos || ponto + 2 >= dominio.size())
        return false;
    return std::all_of(local.begin(), local.end(), CaractereEmail) &&
           std::all_of(dominio.begin(), dominio.end(), CaractereEmail);
}

bool ValidaIPv4(std::string_view texto) {
    int partes = 0;
    std::size_t inicio = 0;
    while (true) {
        const auto fim = texto.find('.', inicio);
        // On the last part, fim is npos and the length wraps around, so substr takes the rest of
        // the text.
        const std::string_view parte = texto.substr(inicio, fim - inicio);
        if (parte.empty() ||
            !std::all_of(parte.begin(), parte.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        int valor = 0;
        for (const char c : parte)
            valor = std::min(valor * 10 + (c - '0'), 1000);
        if (valor > 255)
            return false;
        ++partes;
        if (fim == std::string_view::npos)
            break;
        inicio = fim + 1;
    }
    return partes == 4;
}

} // namespace sisrep
