#include "customers/TCheckDoc.h"

#include <array>
#include <cstddef>
#include <optional>

namespace sisrep {

namespace {

// The characters of `texto` when it is either the bare number or the formatted form whose separators
// sit at the given (1-based) positions; anything else gives nothing. The characters are checked later.
template <std::size_t N>
std::optional<std::string> Caracteres(const std::string& texto, std::size_t quantidade,
                                      const std::array<std::pair<std::size_t, char>, N>& separadores) {
    if (texto.size() == quantidade)
        return texto;
    if (texto.size() != quantidade + N)
        return std::nullopt;
    std::string caracteres;
    std::size_t proximo = 0;
    for (std::size_t posicao = 1; posicao <= texto.size(); ++posicao) {
        const char c = texto[posicao - 1];
        if (proximo < N && separadores[proximo].first == posicao) {
            if (c != separadores[proximo].second)
                return std::nullopt;
            ++proximo;
        } else {
            caracteres += c;
        }
    }
    return caracteres;
}

bool EAlgarismo(char c) {
    return c >= '0' && c <= '9';
}

bool SoAlgarismos(const std::string& texto) {
    for (char c : texto)
        if (!EAlgarismo(c))
            return false;
    return true;
}

// The alphanumeric CNPJ: letters typed in lower case count as upper case; the first twelve
// characters are digits or letters A-Z, the two check digits are digits.
bool NormalizaCNPJ(std::string& cnpj) {
    for (std::size_t i = 0; i < cnpj.size(); ++i) {
        char& c = cnpj[i];
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
        if (!EAlgarismo(c) && (i >= 12 || c < 'A' || c > 'Z'))
            return false;
    }
    return true;
}

// Weighted sum of the first weights.size() characters, each worth its code minus that of "0" (so a
// digit keeps its value and "A" is worth 17).
template <std::size_t N> int Soma(const std::string& numero, const std::array<int, N>& pesos) {
    int soma = 0;
    for (std::size_t i = 0; i < N; ++i)
        soma += pesos[i] * (numero[i] - '0');
    return soma;
}

int DigitoModulo11(int soma) {
    const int resto = soma % 11;
    return resto > 1 ? 11 - resto : 0;
}

} // namespace

bool TCheckDoc::ValidaDocumento(std::string_view texto, TMode tipo) {
    m_input = texto;
    m_mode = tipo;
    return m_mode == moCPF ? ValidaCPF() : ValidaCNPJ();
}

bool TCheckDoc::ValidaCPF() const {
    constexpr std::array<std::pair<std::size_t, char>, 3> separadores{{{4, '.'}, {8, '.'}, {12, '-'}}};
    const std::optional<std::string> cpf = Caracteres(m_input, 11, separadores);
    if (!cpf || !SoAlgarismos(*cpf))
        return false;
    const int primeiro = DigitoModulo11(Soma(*cpf, std::array{10, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int segundo = DigitoModulo11(Soma(*cpf, std::array{11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return primeiro == (*cpf)[9] - '0' && segundo == (*cpf)[10] - '0';
}

bool TCheckDoc::ValidaCNPJ() const {
    constexpr std::array<std::pair<std::size_t, char>, 4> separadores{
        {{3, '.'}, {7, '.'}, {11, '/'}, {16, '-'}}};
    std::optional<std::string> cnpj = Caracteres(m_input, 14, separadores);
    if (!cnpj || !NormalizaCNPJ(*cnpj))
        return false;
    const int primeiro = DigitoModulo11(Soma(*cnpj, std::array{5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    const int segundo = DigitoModulo11(Soma(*cnpj, std::array{6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}));
    return primeiro == (*cnpj)[12] - '0' && segundo == (*cnpj)[13] - '0';
}

} // namespace sisrep
