/*
 * Converts between UTF-8 and UTF-16, and measures or cuts UTF-8 text by UTF-16 code units.
 * ProximoCodigo is the decoder behind every function here. It accepts only well-formed,
 * shortest-form sequences outside the surrogate range, and reads any other byte as a Latin-1
 * character. So decoding never fails, and byte-per-character Latin-1 text still comes through.
 */
#include "common/Utf8.h"

namespace sisrep {

namespace {

// Decodes one code point at `i`; advances `i`. Invalid input yields the byte as Latin-1.
char32_t ProximoCodigo(std::string_view texto, std::size_t& i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(texto[k]); };
    const unsigned char b0 = byte(i);
    int extra = 0;
    char32_t codigo = 0;
    if (b0 < 0x80) {
        ++i;
        return b0;
    } else if ((b0 & 0xE0) == 0xC0) {
        extra = 1;
        codigo = b0 & 0x1F;
    } else if ((b0 & 0xF0) == 0xE0) {
        extra = 2;
        codigo = b0 & 0x0F;
    } else if ((b0 & 0xF8) == 0xF0) {
        extra = 3;
        codigo = b0 & 0x07;
    } else {
        ++i;
        return b0;
    }
    // The whole sequence must fit in the text. A truncated one yields only its lead byte, and the
    // bytes after it are decoded afresh.
    if (i + static_cast<std::size_t>(extra) >= texto.size()) {
        ++i;
        return b0;
    }
    for (int k = 1; k <= extra; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) {
            ++i;
            return b0;
        }
        // For "C3 A7": (0x03 << 6) | 0x27 = 0xE7, which is "ç".
        codigo = (codigo << 6) | (byte(i + k) & 0x3F);
    }
    // Minimum value per sequence length: an overlong "C0 80" decodes to 0, below 0x80, and is
    // refused. Values past U+10FFFF and encoded surrogates are refused too.
    static constexpr char32_t kMinimo[] = {0, 0x80, 0x800, 0x10000};
    if (codigo < kMinimo[extra] || codigo > 0x10FFFF || (codigo >= 0xD800 && codigo <= 0xDFFF)) {
        ++i;
        return b0;
    }
    i += static_cast<std::size_t>(extra) + 1;
    return codigo;
}

// Callers pass at most U+10FFFF, so four bytes are enough.
void AcrescentaUtf8(std::string& saida, char32_t c) {
    if (c < 0x80) {
        saida += static_cast<char>(c);
    } else if (c < 0x800) {
        saida += static_cast<char>(0xC0 | (c >> 6));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        saida += static_cast<char>(0xE0 | (c >> 12));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        saida += static_cast<char>(0xF0 | (c >> 18));
        saida += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        saida += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        saida += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace

std::u16string ParaUtf16(std::string_view texto) {
    std::u16string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size();) {
        const char32_t c = ProximoCodigo(texto, i);
        // U+1F600 gives v = 0xF600, a high unit of 0xD800 + 0x3D = 0xD83D and a low unit of 0xDC00
        // + 0x200 = 0xDE00.
        if (c >= 0x10000) {
            const char32_t v = c - 0x10000;
            saida += static_cast<char16_t>(0xD800 + (v >> 10));
            saida += static_cast<char16_t>(0xDC00 + (v & 0x3FF));
        } else {
            saida += static_cast<char16_t>(c);
        }
    }
    return saida;
}

std::string ParaUtf8(std::u16string_view texto) {
    std::string saida;
    saida.reserve(texto.size());
    for (std::size_t i = 0; i < texto.size(); ++i) {
        const char16_t u = texto[i];
        // A well-formed pair is joined back into one code point. A lone half of a pair becomes
        // U+FFFD.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < texto.size() && texto[i + 1] >= 0xDC00 &&
            texto[i + 1] <= 0xDFFF) {
            AcrescentaUtf8(saida,
                           0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (texto[i + 1] - 0xDC00));
            ++i;
        } else if (u >= 0xD800 && u <= 0xDFFF) {
            AcrescentaUtf8(saida, 0xFFFD);
        } else {
            AcrescentaUtf8(saida, u);
        }
    }
    return saida;
}

// Counts UTF-16 code units, so a character beyond the basic plane counts 2, and each byte that
// ProximoCodigo reads as Latin-1 counts 1.
std::size_t TamanhoCaracteres(std::string_view texto) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < texto.size();)
        n += ProximoCodigo(texto, i) >= 0x10000 ? 2 : 1;
    return n;
}

// An owned copy of the view PrimeirosCaracteres returns into texto.
std::string CortaCaracteres(std::string_view texto, std::size_t limite) {
    return std::string(PrimeirosCaracteres(texto, limite));
}

std::string_view PrimeirosCaracteres(std::string_view texto, std::size_t limite) {
    // No more bytes than characters allowed: nothing to cut.
    if (texto.size() <= limite)
        return texto;
    // Each step decodes one character and stops before the one that would pass limite. A sequence
    // or surrogate pair is never split, so the result may be one unit short. "ação" (6 bytes, 4
    // units) with limite 3 gives "açã".
    std::size_t n = 0;
    std::size_t i = 0;
    while (i < texto.size()) {
        std::size_t proximo = i;
        const std::size_t largura = ProximoCodigo(texto, proximo) >= 0x10000 ? 2 : 1;
        if (n + largura > limite)
            break;
        n += largura;
        i = proximo;
    }
    return texto.substr(0, i);
}

} // namespace sisrep
