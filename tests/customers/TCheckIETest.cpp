#include "customers/TCheckIE.h"
#include "customers/ValidacaoDocumentos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// How one check digit comes out of the weighted sum S.
enum class Regra {
    Modulo11,        // r = (S + constante) mod 11: r 0 → seZero, r 1 → seUm, else 11 − r
    Resto11,         // S mod 11, 10 read as 0
    Resto11Vezes10,  // (S × 10) mod 11, 10 read as 0
    Modulo10,        // 0 when S mod 10 = 0, else 10 − S mod 10
    Modulo10Somados, // as Modulo10, adding the digits of each product instead of the product
    Resto9,          // S mod 9
};

// One check digit: it replaces the marker letter in the model; the weights apply from position 1
// of the number built so far (a zero weight skips a position, markers not yet filled weigh 0).
struct Passo {
    char marca;
    std::vector<int> pesos;
    Regra regra = Regra::Modulo11;
    int constante = 0;
    int seZero = 0;
    int seUm = 0;
};

struct Forma {
    const char* uf;
    const char* modelo;
    std::vector<Passo> passos;
    bool valido = true;
    // The state puts leading zeros back, so the number without them is still valid.
    bool preenche = false;
    // A published or otherwise known number that the rule must reproduce.
    const char* conhecido = nullptr;
};

int Digito(const Passo& passo, int soma) {
    switch (passo.regra) {
    case Regra::Modulo11: {
        const int r = (soma + passo.constante) % 11;
        return r == 0 ? passo.seZero : r == 1 ? passo.seUm : 11 - r;
    }
    case Regra::Resto11:
        return soma % 11 == 10 ? 0 : soma % 11;
    case Regra::Resto11Vezes10:
        return soma * 10 % 11 == 10 ? 0 : soma * 10 % 11;
    case Regra::Modulo10:
    case Regra::Modulo10Somados:
        return soma % 10 == 0 ? 0 : 10 - soma % 10;
    case Regra::Resto9:
        return soma % 9;
    }
    return -1;
}

std::string Gera(const Forma& forma) {
    std::string numero = forma.modelo;
    for (const Passo& passo : forma.passos) {
        int soma = 0;
        for (std::size_t i = 0; i < passo.pesos.size(); ++i) {
            const char c = numero.at(i);
            const bool algarismo = c >= '0' && c <= '9';
            if (!algarismo && passo.pesos[i] != 0)
                ADD_FAILURE() << forma.modelo << ": peso em posição sem algarismo";
            const int produto = passo.pesos[i] * (algarismo ? c - '0' : 0);
            soma += passo.regra == Regra::Modulo10Somados ? produto / 10 + produto % 10 : produto;
        }
        numero.at(numero.find(passo.marca)) = static_cast<char>('0' + Digito(passo, soma));
    }
    return numero;
}

// A dot after every third character, as people type them.
std::string ComPontos(const std::string& numero) {
    std::string texto;
    for (std::size_t i = 0; i < numero.size(); ++i) {
        if (i > 0 && i % 3 == 0)
            texto += '.';
        texto += numero[i];
    }
    return texto;
}

const std::vector<int> k9a2{9, 8, 7, 6, 5, 4, 3, 2};
const Passo kGenerico9{'a', k9a2};
const Passo kTreze1{'a', {4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}};
const Passo kTreze2{'b', {5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}};

const std::vector<Forma>& Formas() {
    using enum Regra;
    static const std::vector<Forma> formas{
        {"AC", "01234567a", {kGenerico9}, true, true},
        {"AC", "01123456789ab", {kTreze1, kTreze2}, true, true},
        {"AC", "02345678a", {kGenerico9}, false}, // prefix
        {"AC", "01004567a", {kGenerico9}, false}, // positions 3-4 "00"
        {"AC", "02123456789ab", {kTreze1, kTreze2}, false},
        {"AL", "24123456a", {{'a', k9a2, Resto11Vezes10}}},
        {"AL", "24000004a", {{'a', k9a2, Resto11Vezes10}}},
        {"AL", "25123456a", {{'a', k9a2, Resto11Vezes10}}, false},
        {"AM", "04123456a", {kGenerico9}, true, true},
        // AP: the number N of the first eight digits chooses the constants.
        {"AP", "03012345a", {{'a', k9a2, Modulo11, 5, 0}}, true, true},
        {"AP", "03018013a", {{'a', k9a2, Modulo11, 9, 1}}, true, true}, // remainder 0 gives 1
        {"AP", "03017500a", {{'a', k9a2, Modulo11, 9, 1}}, true, true},
        {"AP", "03050000a", {{'a', k9a2, Modulo11, 0, 0}}, true, true},
        {"AP", "04012345a", {{'a', k9a2, Modulo11, 5, 0}}, false},
        // BA: the second check digit comes first and enters the first one's sum twice.
        {"BA", "123456ab", {{'b', {7, 6, 5, 4, 3, 2}, Modulo10}, {'a', {8, 7, 6, 5, 4, 3, 0, 2}, Modulo10}}},
        {"BA", "812345ab", {{'b', {7, 6, 5, 4, 3, 2}, Modulo10}, {'a', {8, 7, 6, 5, 4, 3, 0, 2}, Modulo10}}},
        {"BA", "612345ab", {{'b', {7, 6, 5, 4, 3, 2}}, {'a', {8, 7, 6, 5, 4, 3, 0, 2}}}},
        {"BA", "912345ab", {{'b', {7, 6, 5, 4, 3, 2}}, {'a', {8, 7, 6, 5, 4, 3, 0, 2}}}},
        {"BA",
         "1000003ab",
         {{'b', {8, 7, 6, 5, 4, 3, 2}, Modulo10}, {'a', {9, 8, 7, 6, 5, 4, 3, 0, 2}, Modulo10}}},
        // A leading zero of the 9-digit form leaves the sums and the modulus of the 8-digit one.
        {"BA",
         "0812345ab",
         {{'b', {8, 7, 6, 5, 4, 3, 2}, Modulo10}, {'a', {9, 8, 7, 6, 5, 4, 3, 0, 2}, Modulo10}},
         true,
         true},
        {"BA", "1612345ab", {{'b', {8, 7, 6, 5, 4, 3, 2}}, {'a', {9, 8, 7, 6, 5, 4, 3, 0, 2}}}},
        {"BA", "0712345ab", {{'b', {8, 7, 6, 5, 4, 3, 2}}, {'a', {9, 8, 7, 6, 5, 4, 3, 0, 2}}}, true, true},
        {"CE", "06123456a", {kGenerico9}, true, true},
        {"DF", "07300001001ab", {kTreze1, kTreze2}, true, true},
        {"DF", "08300001001ab", {kTreze1, kTreze2}, false},
        {"ES", "08123456a", {kGenerico9}, true, true},
        {"GO", "15123456a", {kGenerico9}},
        {"GO", "10110006a", {{'a', k9a2, Modulo11, 0, 0, 1}}}, // remainder 1 inside 10103105..10119997
        {"GO", "11200007a", {{'a', k9a2, Modulo11, 0, 0, 0}}}, // remainder 1 outside it
        {"GO", "12123456a", {kGenerico9}, false},
        {"MA", "12104567a", {kGenerico9}},
        {"MA", "13104567a", {kGenerico9}, false},
        // MG: a zero inserted after position 3 takes weight 2, so the weights on the number
        // itself read 1,2,1 then 1,2,1,2...
        {"MG",
         "06230790400ab",
         {{'a', {1, 2, 1, 1, 2, 1, 2, 1, 2, 1, 2}, Modulo10Somados},
          {'b', {3, 2, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2}}},
         true,
         true,
         "0623079040081"},
        {"MS", "28123456a", {kGenerico9}},
        {"MS", "29123456a", {kGenerico9}, false},
        {"MT", "0013000001a", {{'a', {3, 2, 9, 8, 7, 6, 5, 4, 3, 2}}}, true, true},
        {"PA", "15123456a", {kGenerico9}},
        {"PA", "16123456a", {kGenerico9}, false},
        {"PB", "06123456a", {kGenerico9}, true, true},
        {"PE",
         "0183200100006a",
         {{'a', {5, 4, 3, 2, 1, 9, 8, 7, 6, 5, 4, 3, 2}, Modulo11, 0, 1, 0}},
         true,
         true},
        {"PE", "0321418ab", {{'a', {8, 7, 6, 5, 4, 3, 2}}, {'b', k9a2}}, true, true},
        {"PI", "01930165a", {kGenerico9}, true, true},
        {"PR", "12345678ab", {{'a', {3, 2, 7, 6, 5, 4, 3, 2}}, {'b', {4, 3, 2, 7, 6, 5, 4, 3, 2}}}},
        {"PR",
         "01234567ab",
         {{'a', {3, 2, 7, 6, 5, 4, 3, 2}}, {'b', {4, 3, 2, 7, 6, 5, 4, 3, 2}}},
         true,
         true},
        {"RJ", "0123456a", {{'a', {2, 7, 6, 5, 4, 3, 2}}}, true, true},
        {"RN", "20040040a", {{'a', k9a2, Resto11Vezes10}}},
        {"RN", "21040040a", {{'a', k9a2, Resto11Vezes10}}, false},
        // RN's 10-digit form: the same rule with the weights 10..2.
        {"RN",
         "200040040a",
         {{'a', {10, 9, 8, 7, 6, 5, 4, 3, 2}, Resto11Vezes10}},
         true,
         false,
         "2000400400"},
        {"RN", "201234567a", {{'a', {10, 9, 8, 7, 6, 5, 4, 3, 2}, Resto11Vezes10}}},
        {"RN", "210040040a", {{'a', {10, 9, 8, 7, 6, 5, 4, 3, 2}, Resto11Vezes10}}, false},
        {"RO", "10162528a", {{'a', {0, 0, 0, 6, 5, 4, 3, 2}, Modulo11, 0, 1, 0}}}, // remainder 0 gives 1
        {"RO", "10162521a", {{'a', {0, 0, 0, 6, 5, 4, 3, 2}, Modulo11, 0, 1, 0}}},
        {"RO",
         "0000000062521a",
         {{'a', {6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2}, Modulo11, 0, 1, 0}},
         true,
         false,
         "00000000625213"},
        {"RR", "24006628a", {{'a', {1, 2, 3, 4, 5, 6, 7, 8}, Resto9}}},
        {"RR", "25006628a", {{'a', {1, 2, 3, 4, 5, 6, 7, 8}, Resto9}}, false},
        {"RS", "024001234a", {{'a', {2, 9, 8, 7, 6, 5, 4, 3, 2}}}, true, true},
        {"SC", "25104067a", {kGenerico9}},
        {"SE", "07123456a", {kGenerico9}, true, true},
        {"SP",
         "11004249a11b",
         {{'a', {1, 3, 4, 5, 6, 7, 8, 10}, Resto11}, {'b', {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}, Resto11}},
         true,
         false,
         "110042490114"},
        {"SP",
         "02004249a11b",
         {{'a', {1, 3, 4, 5, 6, 7, 8, 10}, Resto11}, {'b', {3, 2, 10, 9, 8, 7, 6, 5, 4, 3, 2}, Resto11}},
         true,
         true},
        // Rural producer: "P", eight digits, the check digit, three free digits.
        {"SP", "P01100424a002", {{'a', {0, 1, 3, 4, 5, 6, 7, 8, 10}, Resto11}}, true, false, "P011004243002"},
        // TO, 11 digits: positions 3-4 are the kind and stay out of the sum.
        {"TO", "2901022783a", {{'a', {9, 8, 0, 0, 7, 6, 5, 4, 3, 2}}}},
        {"TO", "0102022783a", {{'a', {9, 8, 0, 0, 7, 6, 5, 4, 3, 2}}}},
        {"TO", "2903022783a", {{'a', {9, 8, 0, 0, 7, 6, 5, 4, 3, 2}}}},
        {"TO", "2999022783a", {{'a', {9, 8, 0, 0, 7, 6, 5, 4, 3, 2}}}},
        {"TO", "2904022783a", {{'a', {9, 8, 0, 0, 7, 6, 5, 4, 3, 2}}}, false},
        {"TO", "29022783a", {kGenerico9}},
    };
    return formas;
}

TEST(TCheckIE, FormasAceitasDeCadaEstado) {
    for (const Forma& forma : Formas()) {
        const std::string numero = Gera(forma);
        SCOPED_TRACE(std::string(forma.uf) + " " + numero);
        if (forma.conhecido) {
            EXPECT_EQ(numero, forma.conhecido);
        }
        EXPECT_EQ(ValidaInscricaoEstadual(numero, forma.uf), forma.valido);
        EXPECT_EQ(ValidaInscricaoEstadual(ComPontos(numero), forma.uf), forma.valido) << ComPontos(numero);
        if (!forma.valido)
            continue;
        // Near misses: each check digit changed on its own.
        for (const Passo& passo : forma.passos) {
            std::string errado = numero;
            char& digito = errado[std::string(forma.modelo).find(passo.marca)];
            digito = static_cast<char>('0' + (digito - '0' + 1) % 10);
            EXPECT_FALSE(ValidaInscricaoEstadual(errado, forma.uf)) << errado;
        }
        if (numero[0] == '0') {
            EXPECT_EQ(ValidaInscricaoEstadual(numero.substr(numero.find_first_not_of('0')), forma.uf),
                      forma.preenche)
                << "sem zeros à esquerda";
        }
    }
}

TEST(TCheckIE, TodosOsEstadosTemFormaValida) {
    const std::string estados =
        "AC AL AM AP BA CE DF ES GO MA MG MS MT PA PB PE PI PR RJ RN RO RR RS SC SE SP TO";
    for (std::size_t i = 0; i < estados.size(); i += 3) {
        const std::string uf = estados.substr(i, 2);
        bool temValida = false;
        for (const Forma& forma : Formas())
            temValida = temValida || (forma.uf == uf && forma.valido);
        EXPECT_TRUE(temValida) << uf;
    }
}

TEST(TCheckIE, CasosDeBorda) {
    const struct {
        const char* uf;
        const char* ie;
        bool valido;
    } casos[] = {
        // Only separators (or nothing) counts as valid, even for an unknown state.
        {"SP", "...", true},
        {"MG", " .-/_", true},
        {"XX", "...", true},
        {"AC", "", true},
        {"", "", true},
        // All the same character, a single character.
        {"SP", "000000000", false},
        {"SP", "000.000.000", false},
        {"RS", "1111111111", false},
        {"SP", "5", false},
        {"RJ", "1", false},
        // State abbreviation: any case; unknown ones reject every number.
        {"sp", "110.042.490.114", true},
        {"Sp", "110042490114", true},
        {"XX", "110.042.490.114", false},
        {"", "110042490114", false},
        {"S P", "110042490114", false},
        // Separators: blank, ".", "-", "/", "_" only.
        {"SP", "110 042-490/114_", true},
        {"SP", "110,042,490,114", false},
        {"SP", "110042490114\t", false},
        // Letters other than the leading "P" of an SP rural producer.
        {"SP", "110042490114X", false},
        {"SP", "A110042490114", false},
        {"MG", "062.307.904/0081", true},
        {"MG", "062.307.904/0081a", false},
        {"SP", "110042490114P", false},
        // SP rural producer.
        {"SP", "P-01100424.3/002", true},
        {"sp", "p-01100424.3/002", true},
        {"SP", "P-01100424.3/999", true}, // positions 11-13 are free
        {"SP", "P-01100424.4/002", false},
        {"MG", "P-01100424.3/002", false},
        {"SP", " P-01100424.3/002", false},
        {"SP", "P-P1100424.3/002", false},
        {"SP", "P01100424300", false},   // "P" and 11 digits
        {"SP", "P0110042430", false},    // shorter: the fill would put the letter inside
        {"SP", "P0110042430021", false}, // 14 characters
        {"SP", "10042490114", false},    // 11 digits filled to 010042490114: digits wrong
        // Lengths without fill.
        {"AL", "24000004", false},
        {"AL", "0240000048", false},
        {"RN", "2004004000", false}, // ten digits, the check digit should be 2
        {"RN", "20.0.040.040-0", true},
        {"RN", "20.0.040.040-1", false},
        {"RN", "20.040.040-1", true},
        {"RN", "20004004000", false}, // eleven digits
        {"RO", "62521", false},
        {"TO", "2901022783", false},
        {"BA", "1234567890", false},
        // Lengths beyond the form.
        {"SC", "2510406711", false},
        {"AC", "01123456789000", false},
        {"MG", "06230790400810", false},
        {"PE", "032141840123456", false}, // a valid 9-digit form followed by more digits
        {"BA", "0081234534", false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaInscricaoEstadual(caso.ie, caso.uf), caso.valido)
            << caso.uf << " \"" << caso.ie << '"';
}

TEST(TCheckIE, UmChecadorServeVariasConsultas) {
    TCheckIE checador;
    EXPECT_TRUE(checador.IsValid("110.042.490.114", "SP"));
    EXPECT_FALSE(checador.IsValid("110.042.490.114", "MG"));
    EXPECT_TRUE(checador.IsValid("062.307.904/0081", "mg"));
}

} // namespace
} // namespace sisrep
