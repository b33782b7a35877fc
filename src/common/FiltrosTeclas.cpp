/*
 * Decides per keystroke whether an edit field accepts a UTF-16 key, returning the key, possibly
 * replaced, or 0 to refuse it.
 */
#include "common/FiltrosTeclas.h"

#include <string_view>

namespace sisrep {

namespace {

bool TeclaDeControle(char16_t c) {
    // The double quote passes here as well, alongside Backspace, Enter and Esc.
    return c == 8 || c == 13 || c == 27 || c == '"';
}
bool Digito(char16_t c) {
    return c >= '0' && c <= '9';
}

} // namespace

char16_t FiltroNumerico(bool decimais, char16_t tecla, const char16_t* textoAtual) {
    const std::u16string_view texto = textoAtual ? textoAtual : u"";
    const bool permitida = TeclaDeControle(tecla) || Digito(tecla) ||
                           (decimais && (tecla == ',' || tecla == '-' || tecla == '.'));
    if (!permitida)
        return 0;
    // The swap comes before the comma check, so a "." is refused wherever a "," would be; a null
    // textoAtual counts as empty.
    if (tecla == '.')
        tecla = ',';
    if (tecla == ',' && (texto.empty() || texto.find(u',') != std::u16string_view::npos))
        return 0;
    return tecla;
}

char16_t FiltroCodigo(char16_t tecla) {
    const bool permitida = TeclaDeControle(tecla) || tecla == '-' || tecla == '.' || Digito(tecla) ||
                           tecla == ';' || tecla == '@' || (tecla >= 'A' && tecla <= 'Z') || tecla == '_' ||
                           (tecla >= 'a' && tecla <= 'z');
    return permitida ? tecla : 0;
}

} // namespace sisrep
