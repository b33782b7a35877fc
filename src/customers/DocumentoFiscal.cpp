/*
 * Normalizes and formats the tax numbers typed into masked fields. CaracteresDocumento keeps the
 * upper-case letters and digits, CabeEmCNPJ and CabeEmCPF decide which type they fit, and
 * FormataDocumento and DocumentoNoTipo build on that.
 */
#include "customers/DocumentoFiscal.h"

#include "common/Textos.h"

#include <algorithm>

namespace sisrep {

namespace {

bool Algarismo(char c) {
    return c >= '0' && c <= '9';
}

bool LetraOuAlgarismo(char c) {
    return Algarismo(c) || (c >= 'A' && c <= 'Z');
}

// A CNPJ, or the beginning of one: letters only before its two check digits.
bool CabeEmCNPJ(const std::string& c) {
    // Example: "AB12CD345678" (12 characters) fits, while "AB12CD3456789X" does not, since its
    // last character is a letter.
    if (c.size() > 14 || !std::all_of(c.begin(), c.end(), LetraOuAlgarismo))
        return false;
    return c.size() <= 12 || std::all_of(c.begin() + 12, c.end(), Algarismo);
}

bool CabeEmCPF(const std::string& c) {
    return c.size() <= 11 && std::all_of(c.begin(), c.end(), Algarismo);
}

} // namespace

bool DocumentoPreenchido(std::string_view texto) {
    // Example: an untouched mask "___.___.___-__" leaves nothing once its separators are removed,
    // so the field counts as empty.
    return !Apara(RemoveCaracteres(texto, "./-_")).empty();
}

std::string CaracteresDocumento(std::string_view texto) {
    std::string saida;
    // Only ASCII letters are upper-cased and kept; accented letters, blanks and separators are
    // dropped.
    for (char c : texto) {
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (LetraOuAlgarismo(c))
            saida += c;
    }
    return saida;
}

std::string FormataDocumento(std::string_view texto) {
    const std::string d = CaracteresDocumento(texto);
    // Example: "ab.123.456/0001-90" gives "AB123456000190", which is written "AB.123.456/0001-90".
    if (d.size() == 14 && CabeEmCNPJ(d))
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12);
    if (d.size() == 11 && CabeEmCPF(d))
        return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
    return {};
}

std::string DocumentoNoTipo(std::string_view texto, TMode tipo) {
    const std::string c = CaracteresDocumento(texto);
    // Example: "1234A" is kept when switching to CNPJ and cleared when switching to CPF.
    if (tipo == moCPF ? CabeEmCPF(c) : CabeEmCNPJ(c))
        return c;
    return {};
}

} // namespace sisrep
