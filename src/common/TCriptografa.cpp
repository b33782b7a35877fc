/*
 * Scrambles text reversibly: it reverses the UTF-16 code units and XORs each with a byte derived
 * from the key and its position. Because XOR undoes itself, Mistura serves both directions, and
 * only the order of reversal and mixing differs between them. The hexadecimal form writes two
 * upper-case digits per code unit and reads each pair back modulo 256.
 */
#include "common/TCriptografa.h"

#include "common/Utf8.h"

#include <algorithm>

namespace sisrep {

namespace {

constexpr char kDigitosHex[] = "0123456789ABCDEF";

// Value of one hexadecimal digit of either case, or -1 for any other character.
int ValorHex(char c) {
    if (c >= 'a' && c <= 'f')
        c = static_cast<char>(c - 'a' + 'A');
    const char* posicao = std::find(kDigitosHex, kDigitosHex + 16, c);
    return posicao == kDigitosHex + 16 ? -1 : static_cast<int>(posicao - kDigitosHex);
}

std::u16string Inverte(std::u16string texto) {
    std::reverse(texto.begin(), texto.end());
    return texto;
}

} // namespace

// Position p (from 1) is mixed with key character (p mod |K|) + 1 plus p, on the low 8 bits only.
std::u16string TCriptografa::Mistura(std::u16string_view texto) const {
    std::u16string saida(texto);
    if (m_chave.empty())
        return saida;
    const std::size_t tamanhoChave = m_chave.size();
    for (std::size_t p = 1; p <= saida.size(); ++p) {
        // With key "AB", p=1 uses 'B' (66) and gives mask 67, and p=2 uses 'A' (65) and also gives
        // 67. An empty key returns the text unchanged.
        const auto k = static_cast<unsigned char>(m_chave[p % tamanhoChave]);
        const auto m = static_cast<char16_t>((k + p) % 256);
        saida[p - 1] = static_cast<char16_t>(saida[p - 1] ^ m);
    }
    return saida;
}

// Reversing before mixing mirrors CriptoBinToText, which mixes and then reverses, so each code
// meets the same mask both ways; swapping either order breaks the round trip.
std::u16string TCriptografa::TextToCriptoBin(std::u16string_view texto) const {
    return Mistura(Inverte(std::u16string(texto)));
}

std::u16string TCriptografa::CriptoBinToText(std::u16string_view cifrado) const {
    return Inverte(Mistura(cifrado));
}

std::string TCriptografa::TextToCriptoHex(std::string_view texto) const {
    const std::u16string binario = TextToCriptoBin(ParaUtf16(texto));
    std::string hexadecimal;
    hexadecimal.reserve(binario.size() * 2);
    for (const char16_t c : binario) {
        // Only bits 4-7 and 0-3 are written, so a code above 0xFF keeps just its low byte; for
        // example, 0x1E3 gives "E3".
        hexadecimal += kDigitosHex[(c >> 4) & 0xF];
        hexadecimal += kDigitosHex[c & 0xF];
    }
    return hexadecimal;
}

std::string TCriptografa::CriptoHexToText(std::string_view hexadecimal) const {
    std::u16string binario;
    binario.reserve(hexadecimal.size() / 2);
    for (std::size_t i = 0; i + 1 < hexadecimal.size(); i += 2) {
        // An unknown digit counts as -1, and the pair is taken modulo 256, as the stored data expect.
        const int valor = (16 * ValorHex(hexadecimal[i]) + ValorHex(hexadecimal[i + 1])) & 0xFF;
        // For "G1" the pair gives 16 * -1 + 1 = -15, masked to 0xF1. Every code here is at most
        // 0xFF, so no surrogate reaches ParaUtf8.
        binario += static_cast<char16_t>(valor);
    }
    return ParaUtf8(CriptoBinToText(binario));
}

std::string CriptografaTexto(std::string_view texto, std::string_view chave) {
    return TCriptografa(chave).TextToCriptoHex(texto);
}

std::string DescriptografaTexto(std::string_view hexadecimal, std::string_view chave) {
    return TCriptografa(chave).CriptoHexToText(hexadecimal);
}

} // namespace sisrep
