/*
 * Encodes and decodes standard padded Base64. Encoding takes whole three-byte groups, pads the
 * one- or two-byte tail, and can optionally break lines. Decoding runs through
 * DecodificadorBase64, which carries a partial four-character group, its bits and the count of '='
 * between calls to Acrescenta. Termina must be called after the last piece.
 */
#include "server/Base64.h"

#include "common/Erro.h"

#include <array>
#include <cstdint>

namespace sisrep {

namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Built at compile time, the table maps each byte to its six-bit value or to -1. The -1 marks
// every byte outside the alphabet, including CR, LF and '='.
constexpr std::array<std::int8_t, 256> TabelaInversa() {
    std::array<std::int8_t, 256> tabela{};
    for (auto& v : tabela)
        v = -1;
    for (int i = 0; i < 64; ++i)
        tabela[static_cast<unsigned char>(kAlfabeto[i])] = static_cast<std::int8_t>(i);
    return tabela;
}

constexpr auto kInversa = TabelaInversa();

[[noreturn]] void Invalido(const char* motivo) {
    throw ErroSisrep("Dados recebidos do servidor inválidos (Base64).", motivo);
}

} // namespace

std::string CodificaBase64(std::string_view dados, bool quebraLinhas) {
    std::string saida;
    // Four characters per started group of three bytes, so 5 bytes give 8 characters.
    const std::size_t caracteres = (dados.size() + 2) / 3 * 4;
    saida.reserve(caracteres + (quebraLinhas ? caracteres / 76 * 2 : 0));
    std::size_t naLinha = 0;
    const auto poe = [&](char c) {
        // The break goes before the 77th character of a line, so the text never ends with CR LF.
        if (quebraLinhas && naLinha == 76) {
            saida += "\r\n";
            naLinha = 0;
        }
        saida += c;
        ++naLinha;
    };
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(dados[i]); };
    std::size_t i = 0;
    for (; i + 3 <= dados.size(); i += 3) {
        const std::uint32_t grupo = (byte(i) << 16) | (byte(i + 1) << 8) | byte(i + 2);
        poe(kAlfabeto[(grupo >> 18) & 63]);
        poe(kAlfabeto[(grupo >> 12) & 63]);
        poe(kAlfabeto[(grupo >> 6) & 63]);
        poe(kAlfabeto[grupo & 63]);
    }
    // One leftover byte gives two characters and "==", and two leftover bytes give three
    // characters and "=".
    const std::size_t resto = dados.size() - i;
    if (resto > 0) {
        std::uint32_t grupo = byte(i) << 16;
        if (resto == 2)
            grupo |= byte(i + 1) << 8;
        poe(kAlfabeto[(grupo >> 18) & 63]);
        poe(kAlfabeto[(grupo >> 12) & 63]);
        poe(resto == 2 ? kAlfabeto[(grupo >> 6) & 63] : '=');
        poe('=');
    }
    return saida;
}

std::string DecodificaBase64(std::string_view texto) {
    std::string saida;
    DecodificadorBase64 decodificador;
    decodificador.Acrescenta(texto, saida);
    decodificador.Termina();
    return saida;
}

void DecodificadorBase64::Acrescenta(std::string_view texto, std::string& saida) {
    const std::size_t inicio = saida.size();
    // Up to three carried characters complete a group with this piece's first ones.
    saida.resize(inicio + (texto.size() + 3) / 4 * 3 + 3);
    char* destino = saida.data() + inicio;
    const auto* p = reinterpret_cast<const unsigned char*>(texto.data());
    const auto* const fim = p + texto.size();
    while (p < fim) {
        // The fast path runs only at a group boundary and only before any padding has been seen.
        if (m_noGrupo == 0 && m_enchimento == 0) {
            // Whole groups of four alphabet characters, the bulk of a payload line.
            while (fim - p >= 4) {
                const int a = kInversa[p[0]], b = kInversa[p[1]], c = kInversa[p[2]], d = kInversa[p[3]];
                // Any -1 makes the OR negative, so a group holding CR, LF, '=' or a bad character
                // drops to the one-character-at-a-time path below.
                if ((a | b | c | d) < 0)
                    break;
                const auto grupo = static_cast<std::uint32_t>((a << 18) | (b << 12) | (c << 6) | d);
                *destino++ = static_cast<char>((grupo >> 16) & 0xFF);
                *destino++ = static_cast<char>((grupo >> 8) & 0xFF);
                *destino++ = static_cast<char>(grupo & 0xFF);
                p += 4;
            }
            if (p == fim)
                break;
        }
        const char c = static_cast<char>(*p++);
        if (c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            // Padding only in the last two places of the final group.
            if (m_noGrupo < 2)
                Invalido("'=' fora do lugar");
            ++m_enchimento;
            m_grupo <<= 6;
            if (++m_noGrupo == 4) {
                *destino++ = static_cast<char>((m_grupo >> 16) & 0xFF);
                // One '=' leaves 18 data bits, which give two bytes; two '=' leave 12, which give
                // one byte.
                if (m_enchimento == 1)
                    *destino++ = static_cast<char>((m_grupo >> 8) & 0xFF);
                m_grupo = 0;
                m_noGrupo = 0;
            }
            continue;
        }
        // After padding, only more '=', CR or LF may follow, in this piece or in later ones.
        if (m_enchimento > 0)
            Invalido("dados depois do '='");
        const int valor = kInversa[static_cast<unsigned char>(c)];
        if (valor < 0)
            Invalido("caractere fora do alfabeto");
        m_grupo = (m_grupo << 6) | static_cast<std::uint32_t>(valor);
        if (++m_noGrupo == 4) {
            *destino++ = static_cast<char>((m_grupo >> 16) & 0xFF);
            *destino++ = static_cast<char>((m_grupo >> 8) & 0xFF);
            *destino++ = static_cast<char>(m_grupo & 0xFF);
            m_grupo = 0;
            m_noGrupo = 0;
        }
    }
    saida.resize(static_cast<std::size_t>(destino - saida.data()));
}

void DecodificadorBase64::Termina() const {
    // Padding characters count in m_noGrupo, so a final group missing its '=' also fails here.
    if (m_noGrupo != 0)
        Invalido("tamanho não é múltiplo de 4");
}

} // namespace sisrep
