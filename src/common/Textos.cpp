/*
 * Text clean-up helpers that work on UTF-8 by passing through UTF-16 code units. Accents become a
 * plain ASCII likeness drawn from two lookup tables and a few punctuation cases. LimpaTexto then
 * drops every unit outside a fixed ASCII set. The case helpers change only ASCII letters, or ASCII
 * plus Latin-1 letters.
 */
#include "common/Textos.h"

#include "common/Utf8.h"

#include <algorithm>
#include <string_view>

namespace sisrep {

namespace {

// Best-fit likeness of U+00A0..U+017F; "?" where there is none.
constexpr std::string_view kLatin1 =
    // A0-BF
    " !cL?Y|?\"ca<--R-o?23'uP.,1o>???\?"
    // C0-DF
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUY?s"
    // E0-FF
    "aaaaaaaceeeeiiiidnooooo/ouuuuy?y";
// Equivalente indexes this table by c - 0xA0, so it must hold exactly one byte per code point of
// U+00A0..U+00FF.
static_assert(kLatin1.size() == 0x60);
// One byte per code point from U+0100. Code points past its end fall through to the switch and
// give "?".
constexpr std::string_view kLatinA =
    "AaAaAaCcCcCcCcDdDdEeEeEeEeEeGgGgGgGgHhHhIiIiIiIiIi??JjKk?LlLlLlLlLlNnNnNn???"
    "OoOoOoOoRrRrRrSsSsSsSsTtTtTtUuUuUuUuUuUuWwYyYZzZzZzs";

// ASCII passes as it is, control characters included. U+0080..U+009F matches no case and gives
// "?". The ellipsis is the only case that yields more than one character.
std::string Equivalente(char32_t c) {
    if (c < 0x80)
        return std::string(1, static_cast<char>(c));
    if (c >= 0xA0 && c <= 0xFF)
        return std::string(1, kLatin1[c - 0xA0]);
    if (c >= 0x100 && c < 0x100 + kLatinA.size())
        return std::string(1, kLatinA[c - 0x100]);
    switch (c) {
    case 0x2018:
    case 0x2019:
    case 0x201A:
        return "'";
    case 0x201C:
    case 0x201D:
    case 0x201E:
        return "\"";
    case 0x2013:
    case 0x2014:
        return "-";
    case 0x2026:
        return "...";
    case 0x20AC:
        return "E";
    default:
        return "?";
    }
}

// Only ASCII units can pass, so when accents are kept an accented letter is dropped, not replaced.
// Among printable ASCII, the filter excludes the double quote, "&", the apostrophe, "^", "`", "|"
// and "~". The '(' to ']' range takes in digits and upper-case letters.
bool TextoLimpo(char16_t c) {
    return c == ' ' || c == '!' || (c >= '#' && c <= '%') || (c >= '(' && c <= ']') || c == '_' ||
           (c >= 'a' && c <= '{') || c == '}';
}

} // namespace

std::string RemoveAcentos(std::string_view texto) {
    const std::u16string unidades = ParaUtf16(texto);
    std::string saida;
    saida.reserve(unidades.size());
    for (std::size_t i = 0; i < unidades.size(); ++i) {
        if (unidades[i] >= 0xD800 && unidades[i] <= 0xDBFF && i + 1 < unidades.size())
            ++i; // a character beyond the basic plane has no plain likeness
        saida += Equivalente(unidades[i] >= 0xD800 && unidades[i] <= 0xDFFF ? 0x10000 : unidades[i]);
    }
    return saida;
}

std::string Apara(std::string_view texto) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    if (inicio == std::string_view::npos)
        return {};
    // inicio was found, so fim exists and is not before it.
    const auto fim = texto.find_last_not_of(" \t\r\n");
    return std::string(texto.substr(inicio, fim - inicio + 1));
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
    const auto maiuscula = [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    };
    // Sizes are compared first, so std::equal never reads past the end of b.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return maiuscula(x) == maiuscula(y); });
}

std::string Maiusculas(std::string_view texto) {
    std::string saida(texto);
    for (char& c : saida)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return saida;
}

std::string MaiusculasAcentuadas(std::string_view texto) {
    std::u16string unidades = ParaUtf16(texto);
    for (char16_t& c : unidades)
        if ((c >= u'a' && c <= u'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7))
            c = static_cast<char16_t>(c - 0x20);
    return ParaUtf8(unidades);
}

std::string LimpaTexto(std::string_view texto, bool removeAcentos) {
    // Trimming comes before the filter, so blanks behind a dropped character survive: a double
    // quote followed by two spaces and "x" ends as two spaces and "x".
    const std::string base = Apara(removeAcentos ? RemoveAcentos(texto) : std::string(texto));
    std::u16string unidades = ParaUtf16(base);
    std::erase_if(unidades, [](char16_t c) { return !TextoLimpo(c); });
    return ParaUtf8(unidades);
}

std::string RemoveCaracteres(std::string_view texto, std::string_view conjunto) {
    // Matching is by UTF-16 code unit.
    const std::u16string remover = ParaUtf16(conjunto);
    std::u16string unidades = ParaUtf16(texto);
    std::erase_if(unidades, [&](char16_t c) { return remover.find(c) != std::u16string::npos; });
    return ParaUtf8(unidades);
}

} // namespace sisrep
