#include "server/Base64.h"

#include "common/Erro.h"

#include <array>
#include <cstdint>

namespace sisrep {

namespace {

constexpr char kAlfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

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
    const std::size_t caracteres = (dados.size() + 2) / 3 * 4;
    saida.reserve(caracteres + (quebraLinhas ? caracteres / 76 * 2 : 0));
    std::size_t naLinha = 0;
    const auto poe = [&](char c) {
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
    saida.reserve(texto.size() / 4 * 3);
    std::uint32_t grupo = 0;
    int noGrupo = 0;
    int enchimento = 0;
    for (const char c : texto) {
        if (c == '\r' || c == '\n')
            continue;
        if (c == '=') {
            // Padding only in the last two places of the final group.
            if (noGrupo < 2)
                Invalido("'=' fora do lugar");
            ++enchimento;
            grupo <<= 6;
            if (++noGrupo == 4) {
                saida += static_cast<char>((grupo >> 16) & 0xFF);
                if (enchimento == 1)
                    saida += static_cast<char>((grupo >> 8) & 0xFF);
                grupo = 0;
                noGrupo = 0;
            }
            continue;
        }
        if (enchimento > 0)
            Invalido("dados depois do '='");
        const int valor = kInversa[static_cast<unsigned char>(c)];
        if (valor < 0)
            Invalido("caractere fora do alfabeto");
        grupo = (grupo << 6) | static_cast<std::uint32_t>(valor);
        if (++noGrupo == 4) {
            saida += static_cast<char>((grupo >> 16) & 0xFF);
            saida += static_cast<char>((grupo >> 8) & 0xFF);
            saida += static_cast<char>(grupo & 0xFF);
            grupo = 0;
            noGrupo = 0;
        }
    }
    if (noGrupo != 0)
        Invalido("tamanho não é múltiplo de 4");
    return saida;
}

} // namespace sisrep
