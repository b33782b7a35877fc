#include "common/TCriptografa.h"

#include <gtest/gtest.h>

#include <cctype>
#include <initializer_list>

namespace sisrep {
namespace {

// The mixing step worked out by hand: key "604238", position p uses key character (p mod 6) + 1
// and m = (code + p) mod 256; the clear text is reversed first.
TEST(TCriptografa, FormaHexadecimalCalculadaAMao) {
    // "AB" reversed is "BA". p=1: key[1]='0' (48), m=49, 'B'(66)^49=115 (0x73).
    // p=2: key[2]='4' (52), m=54, 'A'(65)^54=119 (0x77).
    EXPECT_EQ(CriptografaTexto("AB"), "7377");
    EXPECT_EQ(DescriptografaTexto("7377"), "AB");
    // Position 6 wraps to the first key character: "aaaaaa", p=6 uses '6' (54), m=60, 'a'^60=93 (0x5D).
    EXPECT_EQ(CriptografaTexto("aaaaaa").substr(10, 2), "5D");
}

TEST(TCriptografa, IdaEVoltaEmAmbasAsFormas) {
    const TCriptografa cifra;
    for (const std::string& texto :
         std::initializer_list<std::string>{"", "s", "senha123", "Joaquim Ávila", "çãõ éü ÿ",
                                            "com espaço e \"aspas\"", std::string(300, 'x')}) {
        const std::string hexadecimal = cifra.TextToCriptoHex(texto);
        EXPECT_EQ(cifra.CriptoHexToText(hexadecimal), texto);
        EXPECT_EQ(hexadecimal.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        EXPECT_EQ(CriptografaTexto(texto), hexadecimal) << "sem sal: sempre o mesmo resultado";
    }
    EXPECT_EQ(cifra.TextToCriptoHex(""), "");
    EXPECT_EQ(cifra.CriptoHexToText(""), "");
}

TEST(TCriptografa, TamanhosDasDuasFormas) {
    const TCriptografa cifra;
    const std::u16string texto = u"Ação 10";
    EXPECT_EQ(cifra.TextToCriptoBin(texto).size(), texto.size());
    EXPECT_EQ(cifra.TextToCriptoHex("Ação 10").size(), 2 * texto.size());
}

TEST(TCriptografa, CodigoAcimaDe255) {
    const TCriptografa cifra;
    const std::u16string texto = u"a€b"; // '€' is U+20AC
    const std::u16string binario = cifra.TextToCriptoBin(texto);
    EXPECT_EQ(binario[1] & 0xFF00, 0x2000) << "a forma de caracteres mantém os bits altos";
    EXPECT_EQ(cifra.CriptoBinToText(binario), texto);
    // The hexadecimal form keeps only the low byte: '€' comes back as U+00AC.
    EXPECT_EQ(cifra.CriptoHexToText(cifra.TextToCriptoHex("a€b")), "a\u00ACb");
}

TEST(TCriptografa, HexadecimalMinusculoEImpar) {
    const TCriptografa cifra;
    const std::string hexadecimal = cifra.TextToCriptoHex("Senha");
    std::string minusculo = hexadecimal;
    for (char& c : minusculo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_EQ(cifra.CriptoHexToText(minusculo), "Senha");
    EXPECT_EQ(cifra.CriptoHexToText(hexadecimal + "A"), "Senha");
}

TEST(TCriptografa, OutraChaveDaOutroResultado) {
    EXPECT_NE(CriptografaTexto("segredo", "111111"), CriptografaTexto("segredo"));
    EXPECT_EQ(DescriptografaTexto(CriptografaTexto("segredo", "9"), "9"), "segredo");
}

} // namespace
} // namespace sisrep
