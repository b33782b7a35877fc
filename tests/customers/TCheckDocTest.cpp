#include "customers/TCheckDoc.h"
#include "customers/ValidacaoDocumentos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

struct Caso {
    std::string texto;
    TMode modo;
    bool valido;
};

TEST(TCheckDoc, CNPJ) {
    const std::vector<Caso> casos{
        {"12.345.678/0001-95", moCNPJ, true},
        {"12345678000195", moCNPJ, true},
        {"11.222.333/0001-81", moCNPJ, true},
        {"00000000000000", moCNPJ, true}, // repeated digits are not rejected
        {"00.000.000/0000-00", moCNPJ, true},
        {"12.345.678/0001-85", moCNPJ, false}, // first check digit wrong
        {"12.345.678/0001-96", moCNPJ, false}, // second check digit wrong
        {"12345678000196", moCNPJ, false},
        // Wrong separators or misplaced ones.
        {"12.345.678-0001-95", moCNPJ, false},
        {"12.345.678.0001-95", moCNPJ, false},
        {"12.345.678/0001.95", moCNPJ, false},
        {"12,345,678/0001-95", moCNPJ, false},
        {"123.45.678/0001-95", moCNPJ, false},
        {"12 345 678 0001 95", moCNPJ, false},
        // Other lengths, blanks left by the input mask, letters.
        {"12.345.678/0001-9", moCNPJ, false},
        {"12.345.678/0001-9 ", moCNPJ, false},
        {"1234567800019", moCNPJ, false},
        {"123456780001955", moCNPJ, false},
        {"1234567800019a", moCNPJ, false}, // a letter in a check digit
        {"1234567800019 ", moCNPJ, false},
        {"+2345678000195", moCNPJ, false},
        {"", moCNPJ, false},
        {"  .   .   /    -  ", moCNPJ, false},
        // A CPF typed in the CNPJ mode.
        {"12345678909", moCNPJ, false},
        {"123.456.789-09", moCNPJ, false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaCNPJCPF(caso.texto, caso.modo), caso.valido) << '"' << caso.texto << '"';
}

// Letters A-Z in the first twelve positions, each worth its code minus 48; the check digits stay digits.
TEST(TCheckDoc, CNPJAlfanumerico) {
    const std::vector<Caso> casos{
        {"12.ABC.345/01DE-35", moCNPJ, true},
        {"12ABC34501DE35", moCNPJ, true},
        {"12.abc.345/01de-35", moCNPJ, true}, // typed in lower case
        {"12abc34501De35", moCNPJ, true},
        {"AB.12C.D34/0001-84", moCNPJ, true},
        {"ZZ.ZZZ.ZZZ/ZZZZ-62", moCNPJ, true},
        {"00.000.000/000A-04", moCNPJ, true},
        {"9A8B7C6D5E4F00", moCNPJ, true},
        {"12.ABC.345/01DE-36", moCNPJ, false}, // second check digit wrong
        {"12.ABC.345/01DE-45", moCNPJ, false}, // first check digit wrong
        {"12.ABD.345/01DE-35", moCNPJ, false}, // one letter changed
        {"12.ABC.345/01DE-3A", moCNPJ, false}, // a letter in a check digit
        {"12.ABC.345/01DE-A5", moCNPJ, false},
        {"12ABC34501DE3a", moCNPJ, false},
        {"12.ABÇ.345/01DE-35", moCNPJ, false}, // outside 0-9 and A-Z
        {"12ABÇ34501DE35", moCNPJ, false},
        {"12.AB*.345/01DE-35", moCNPJ, false},
        {"12AB*34501DE35", moCNPJ, false},
        {"12AB 34501DE35", moCNPJ, false},
        {"12.AB_.345/01DE-35", moCNPJ, false},
        {"12.ABC.345-01DE-35", moCNPJ, false}, // separators as ever
        // The CPF stays numeric.
        {"123.456.789-0A", moCPF, false},
        {"12A.456.789-09", moCPF, false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaCNPJCPF(caso.texto, caso.modo), caso.valido) << '"' << caso.texto << '"';
}

TEST(TCheckDoc, CPF) {
    const std::vector<Caso> casos{
        {"123.456.789-09", moCPF, true},
        {"12345678909", moCPF, true},
        {"529.982.247-25", moCPF, true},
        {"111.111.111-11", moCPF, true}, // repeated digits are not rejected
        {"000.000.000-00", moCPF, true},
        {"123.456.789-19", moCPF, false}, // first check digit wrong
        {"123.456.789-08", moCPF, false}, // second check digit wrong
        {"12345678908", moCPF, false},
        {"123.456.789/09", moCPF, false},
        {"123-456-789.09", moCPF, false},
        {"123.456.789.09", moCPF, false},
        {"123 456 789 09", moCPF, false},
        {"123.456.78909", moCPF, false},
        {"123.456.789-0 ", moCPF, false},
        {"123.456.789-0_", moCPF, false},
        {"1234567890", moCPF, false},
        {"123456789090", moCPF, false},
        {"1234567890a", moCPF, false},
        {"", moCPF, false},
        // A CNPJ typed in the CPF mode.
        {"12.345.678/0001-95", moCPF, false},
        {"12345678000195", moCPF, false},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaCNPJCPF(caso.texto, caso.modo), caso.valido) << '"' << caso.texto << '"';
}

TEST(TCheckDoc, GuardaEntradaEModo) {
    TCheckDoc checador;
    EXPECT_EQ(checador.Mode(), moCPF);
    EXPECT_EQ(checador.Input(), "");
    EXPECT_TRUE(checador.ValidaDocumento("12.345.678/0001-95", moCNPJ));
    EXPECT_EQ(checador.Mode(), moCNPJ);
    EXPECT_EQ(checador.Input(), "12.345.678/0001-95");
    EXPECT_FALSE(checador.ValidaDocumento("12.345.678/0001-95", moCPF));
    EXPECT_EQ(checador.Mode(), moCPF);
    // The combo's item index is the mode: 0 "Jurídica", 1 "Física".
    EXPECT_TRUE(ValidaCNPJCPF("12345678909", static_cast<TMode>(1)));
    EXPECT_TRUE(ValidaCNPJCPF("12345678000195", static_cast<TMode>(0)));
}

} // namespace
} // namespace sisrep
