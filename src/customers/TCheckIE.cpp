/*
 * Checks the check digits of a registration number for a Brazilian state named by its two-letter
 * code. IsValid stores both texts, refuses characters other than digits and the separators (SP
 * also accepts a leading "P"), and keeps only the digits and "P". An empty result passes and one
 * made of a single repeated character fails. Otherwise the rule of the state is taken from kRegras
 * and run on the cleaned text. Most rules first pad with leading zeros to their length and then
 * compare weighted sums against one or two check digits, using shared mod-11, mod-10 and variant
 * helpers.
 */
#include "customers/TCheckIE.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <initializer_list>

namespace sisrep {

namespace {

using Pesos = std::initializer_list<int>;

bool EAlgarismo(char c) {
    return c >= '0' && c <= '9';
}

// Leading zeros up to `tamanho`; a longer text stays as it is.
void Preenche(std::string& s, std::size_t tamanho) {
    if (s.size() < tamanho)
        s.insert(0, tamanho - s.size(), '0');
}

// The digit at 1-based position `posicao`.
int D(const std::string& s, std::size_t posicao) {
    // No bounds check: each caller tests the length before reading a position.
    return s[posicao - 1] - '0';
}

// Weights on the positions starting at `de` (1-based).
int Soma(const std::string& s, Pesos pesos, std::size_t de = 1) {
    // Soma(s, {6, 5, 4, 3, 2}, 4) weighs positions 4 to 8.
    int soma = 0;
    for (int peso : pesos)
        soma += peso * D(s, de++);
    return soma;
}

int DigitoModulo11(int soma) {
    const int resto = soma % 11;
    // Sum 130: 130 % 11 = 9 gives 2; remainders 0 and 1 give 0.
    return resto < 2 ? 0 : 11 - resto;
}

// Remainders 0 and 1 give 1 and 0 (the older PE form and RO).
int DigitoModulo11Invertido(int soma) {
    const int resto = soma % 11;
    return resto < 2 ? 1 - resto : 11 - resto;
}

int DigitoModulo10(int soma) {
    // Sum 23 gives 7; a multiple of 10 gives 0.
    return soma % 10 == 0 ? 0 : 10 - soma % 10;
}

bool Comeca(const std::string& s, std::string_view prefixo) {
    return s.starts_with(prefixo);
}

bool Generico9(const std::string& s) {
    // Weights 9 to 2 over the first eight digits, checked against the ninth.
    return s.size() == 9 && DigitoModulo11(Soma(s, {9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 9);
}

// Fill to 9, optional fixed prefix, generic 9-digit rule.
bool Nove(std::string s, std::string_view prefixo = {}) {
    Preenche(s, 9);
    return Comeca(s, prefixo) && Generico9(s);
}

// The 13-digit form shared by AC and DF: two mod-11 digits at positions 12 and 13.
bool Treze(const std::string& s) {
    return s.size() == 13 && DigitoModulo11(Soma(s, {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 12) &&
           DigitoModulo11(Soma(s, {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 13);
}

// AL and RN: ten times the sum, remainder 10 read as 0; the check digit is the last one.
bool RestoVezesDez(const std::string& s, Pesos pesos) {
    if (s.size() != pesos.size() + 1)
        return false;
    // Sum 100: 1000 % 11 = 10, read as 0.
    const int resto = Soma(s, pesos) * 10 % 11;
    return (resto == 10 ? 0 : resto) == D(s, s.size());
}

long Numero(const std::string& s, std::size_t quantidade) {
    long numero = 0;
    // from_chars leaves `numero` at 0 when the first characters are not a number.
    std::from_chars(s.data(), s.data() + quantidade, numero);
    return numero;
}

bool AC(std::string s) {
    // Nine digits stay nine; fewer are padded to nine, and ten to twelve to thirteen; longer text
    // stays as it is and fails in Treze.
    if (s.size() < 9)
        Preenche(s, 9);
    else if (s.size() > 9)
        Preenche(s, 13);
    if (!Comeca(s, "01"))
        return false;
    if (s.size() == 9)
        return s.substr(2, 2) != "00" && Generico9(s);
    return Treze(s);
}

bool AL(std::string s) {
    return Comeca(s, "24") && RestoVezesDez(s, {9, 8, 7, 6, 5, 4, 3, 2});
}

bool AP(std::string s) {
    Preenche(s, 9);
    if (s.size() != 9 || !Comeca(s, "03"))
        return false;
    // The first eight digits choose the constants: inside the first range p = 5, inside the second
    // p = 9 and q = 1, elsewhere both stay 0.
    const long n = Numero(s, 8);
    int p = 0;
    int q = 0;
    if (n >= 3000001 && n <= 3017000) {
        p = 5;
    } else if (n >= 3017001 && n <= 3019022) {
        p = 9;
        q = 1;
    }
    const int resto = (p + Soma(s, {9, 8, 7, 6, 5, 4, 3, 2})) % 11;
    // Remainder 0 gives q and remainder 1 gives 0.
    const int digito = resto == 0 ? q : resto == 1 ? 0 : 11 - resto;
    return digito == D(s, 9);
}

bool BA(std::string s) {
    // Eight digits are kept as they are; anything else is padded to nine, and more than nine fails
    // below.
    if (s.size() != 8)
        Preenche(s, 9);
    if (s.size() != 8 && s.size() != 9)
        return false;
    // The 8-digit form chooses the modulus by its first digit, the 9-digit form by its second.
    const std::size_t corpo = s.size() - 2;
    const int escolha = s.size() == 8 ? D(s, 1) : D(s, 2);
    // A deciding digit of 0 to 5 or 8 selects mod 10; 6, 7 and 9 select mod 11.
    const bool modulo10 = escolha <= 5 || escolha == 8;
    const auto digito = [modulo10](int soma) {
        return modulo10 ? DigitoModulo10(soma) : DigitoModulo11(soma);
    };
    int soma1 = 0;
    int soma2 = 0;
    for (std::size_t i = 1; i <= corpo; ++i) {
        soma1 += static_cast<int>(corpo + 2 - i) * D(s, i);
        soma2 += static_cast<int>(corpo + 3 - i) * D(s, i);
    }
    // The last digit is computed first, with weights 7 to 2 for the eight-digit form; the digit
    // before it then adds that last digit with weight 2 to a sum weighted 8 to 3.
    const int b = digito(soma1);
    const int a = digito(soma2 + 2 * b);
    return D(s, corpo + 1) == a && D(s, corpo + 2) == b;
}

bool DF(std::string s) {
    Preenche(s, 13);
    return Comeca(s, "07") && Treze(s);
}

bool GO(std::string s) {
    Preenche(s, 9);
    if (s.size() != 9 || !(Comeca(s, "10") || Comeca(s, "11") || Comeca(s, "15")))
        return false;
    const int resto = Soma(s, {9, 8, 7, 6, 5, 4, 3, 2}) % 11;
    const long n = Numero(s, 8);
    int digito = 11 - resto;
    if (resto == 0)
        digito = 0;
    else if (resto == 1)
        digito = n >= 10103105 && n <= 10119997 ? 1 : 0;
    return digito == D(s, 9);
}

bool MG(std::string s) {
    Preenche(s, 13);
    if (s.size() != 13)
        return false;
    // The first digit is taken over the number with a zero inserted after the municipality code.
    const std::string t = s.substr(0, 3) + "0" + s.substr(3);
    int total = 0;
    for (std::size_t i = 1; i <= 12; ++i) {
        const int produto = D(t, i) * (i % 2 == 1 ? 1 : 2);
        total += produto / 10 + produto % 10;
    }
    const int a = DigitoModulo10(total);
    const int b = DigitoModulo11(Soma(s, {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}));
    return D(s, 12) == a && D(s, 13) == b;
}

bool MT(std::string s) {
    Preenche(s, 11);
    return s.size() == 11 && DigitoModulo11(Soma(s, {3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 11);
}

bool PE(std::string s) {
    // Ten to thirteen digits are padded to the fourteen-digit form; nine or fewer are checked as
    // nine with two digits.
    Preenche(s, s.size() > 9 ? 14 : 9);
    if (s.size() == 14)
        return DigitoModulo11Invertido(Soma(s, {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 14);
    return s.size() == 9 && DigitoModulo11(Soma(s, {8, 7, 6, 5, 4, 3, 2})) == D(s, 8) &&
           DigitoModulo11(Soma(s, {9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 9);
}

bool PR(std::string s) {
    Preenche(s, 10);
    return s.size() == 10 && DigitoModulo11(Soma(s, {3, 2, 7, 6, 5, 4, 3, 2})) == D(s, 9) &&
           DigitoModulo11(Soma(s, {4, 3, 2, 7, 6, 5, 4, 3, 2})) == D(s, 10);
}

bool RJ(std::string s) {
    Preenche(s, 8);
    return s.size() == 8 && DigitoModulo11(Soma(s, {2, 7, 6, 5, 4, 3, 2})) == D(s, 8);
}

// RN issues a 10-digit form besides the 9-digit one: the same rule with the weights 10..2.
bool RN(std::string s) {
    Preenche(s, 9);
    if (!Comeca(s, "20"))
        return false;
    // After padding, any length other than nine or ten fails inside RestoVezesDez.
    return s.size() == 10 ? RestoVezesDez(s, {10, 9, 8, 7, 6, 5, 4, 3, 2})
                          : RestoVezesDez(s, {9, 8, 7, 6, 5, 4, 3, 2});
}

bool RO(std::string s) {
    // No padding: the nine-digit form skips its first three digits and weighs positions 4 to 8.
    if (s.size() == 9)
        return DigitoModulo11Invertido(Soma(s, {6, 5, 4, 3, 2}, 4)) == D(s, 9);
    if (s.size() == 14)
        return DigitoModulo11Invertido(Soma(s, {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 14);
    return false;
}

bool RR(std::string s) {
    Preenche(s, 9);
    // The remainder mod 9 is compared directly, with no subtraction.
    return s.size() == 9 && Comeca(s, "24") && Soma(s, {1, 2, 3, 4, 5, 6, 7, 8}) % 9 == D(s, 9);
}

bool RS(std::string s) {
    Preenche(s, 10);
    return s.size() == 10 && DigitoModulo11(Soma(s, {2, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 10);
}

bool SP(std::string s) {
    // Thirteen characters are the rural form, whose "p" is upper-cased; fewer than twelve are
    // padded; twelve stay.
    if (s.size() == 13)
        s[0] = s[0] == 'p' ? 'P' : s[0];
    else if (s.size() < 12)
        Preenche(s, 12);
    const auto resto = [](int soma) { return soma % 11 % 10; }; // remainder 10 is read as 0
    const auto algarismos = [&s](std::size_t de, std::size_t ate) {
        return std::all_of(s.begin() + static_cast<long>(de) - 1, s.begin() + static_cast<long>(ate),
                           EAlgarismo);
    };
    if (s.size() == 12 && algarismos(1, 12))
        return resto(Soma(s, {1, 3, 4, 5, 6, 7, 8, 10})) == D(s, 9) &&
               resto(Soma(s, {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 12);
    // Rural producer: only the digit at position 10 is checked.
    if (s.size() == 13 && s[0] == 'P' && algarismos(2, 13))
        return resto(Soma(s, {1, 3, 4, 5, 6, 7, 8, 10}, 2)) == D(s, 10);
    return false;
}

bool TO(std::string s) {
    if (s.size() == 9)
        return Generico9(s);
    if (s.size() != 11)
        return false;
    // The third and fourth digits must be a type code and are left out of the sum: eight digits,
    // the first two and positions 5 to 10, give the digit at position 11.
    const std::string tipo = s.substr(2, 2);
    if (tipo != "01" && tipo != "02" && tipo != "03" && tipo != "99")
        return false;
    const std::string t = s.substr(0, 2) + s.substr(4, 6);
    return DigitoModulo11(Soma(t, {9, 8, 7, 6, 5, 4, 3, 2})) == D(s, 11);
}

struct RegraEstado {
    std::string_view uf;
    // Capture-free lambdas convert to this pointer, so the table below can be constexpr.
    bool (*valida)(std::string);
};

// Looked up linearly by upper-case state code; a code not in the table fails.
constexpr std::array<RegraEstado, 27> kRegras{{
    {"AC", AC},
    {"AL", AL},
    {"AM", [](std::string s) { return Nove(std::move(s)); }},
    {"AP", AP},
    {"BA", BA},
    {"CE", [](std::string s) { return Nove(std::move(s)); }},
    {"DF", DF},
    {"ES", [](std::string s) { return Nove(std::move(s)); }},
    {"GO", GO},
    {"MA", [](std::string s) { return Nove(std::move(s), "12"); }},
    {"MG", MG},
    {"MS", [](std::string s) { return Nove(std::move(s), "28"); }},
    {"MT", MT},
    {"PA", [](std::string s) { return Nove(std::move(s), "15"); }},
    {"PB", [](std::string s) { return Nove(std::move(s)); }},
    {"PE", PE},
    {"PI", [](std::string s) { return Nove(std::move(s)); }},
    {"PR", PR},
    {"RJ", RJ},
    {"RN", RN},
    {"RO", RO},
    {"RR", RR},
    {"RS", RS},
    {"SC", [](std::string s) { return Nove(std::move(s)); }},
    {"SE", [](std::string s) { return Nove(std::move(s)); }},
    {"SP", SP},
    {"TO", TO},
}};

bool PermitidoNaInscricao(char c) {
    return c == ' ' || c == '-' || c == '.' || c == '/' || c == '_' || EAlgarismo(c);
}

} // namespace

bool TCheckIE::IsValid(std::string_view aIE, std::string_view aUF) {
    m_ie = aIE;
    m_uf = aUF;
    // Only the state code is upper-cased; the number keeps its case until the rules.
    for (char& c : m_uf)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');

    const bool produtorRural = m_uf == "SP" && !m_ie.empty() && (m_ie[0] == 'P' || m_ie[0] == 'p');
    // Outside SP, or past the first character, any letter fails here.
    if (!std::all_of(m_ie.begin() + (produtorRural ? 1 : 0), m_ie.end(), PermitidoNaInscricao))
        return false;

    std::string limpa;
    for (char c : m_ie)
        if (EAlgarismo(c) || c == 'P' || c == 'p')
            limpa += c;
    // Blank text, or text made only of separators, passes.
    if (limpa.empty())
        return true;
    // "111111111" fails whatever its check digits would give, and so does "P" alone.
    if (limpa.find_first_not_of(limpa[0]) == std::string::npos)
        return false;

    for (const RegraEstado& regra : kRegras)
        if (regra.uf == m_uf)
            return regra.valida(std::move(limpa));
    return false;
}

} // namespace sisrep
