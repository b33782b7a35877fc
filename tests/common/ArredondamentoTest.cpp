/*
 * Checks that Arredonda rounds a double to a given number of decimals by way of its
 * 15-significant-digit decimal text, with halves going away from zero, and that TextoFixo gives
 * that same rounded text. A parameterized table pairs each value and decimal count with both the
 * expected double and the expected text, so each case checks the two functions against each other.
 * A separate test switches LC_NUMERIC to a comma-decimal locale and restores the saved one at the
 * end.
 */
#include "common/Arredondamento.h"

#include <gtest/gtest.h>

#include <clocale>

namespace sisrep {
namespace {

// One row of the table: the input, the decimal places, the exact double expected, and the text
// expected with a dot as the decimal separator.
struct CasoArredonda {
    double valor;
    int decimais;
    double esperado;
    const char* texto;
};

class ArredondaTest : public ::testing::TestWithParam<CasoArredonda> {};

// Both checks use exact equality, so the rounded result must be the very double the literal
// esperado parses to; for example, 1.005 at 2 places must equal 1.01 bit for bit.
TEST_P(ArredondaTest, SegueOTextoDe15DigitosComMetadesParaLongeDoZero) {
    const auto& caso = GetParam();
    EXPECT_EQ(TextoFixo(caso.valor, caso.decimais), caso.texto);
    EXPECT_EQ(Arredonda(caso.valor, caso.decimais), caso.esperado);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, ArredondaTest,
    ::testing::Values(
        // The binary double lies just below the half: the decimal text decides.
        CasoArredonda{1.005, 2, 1.01, "1.01"}, CasoArredonda{2.675, 2, 2.68, "2.68"},
        CasoArredonda{-1.005, 2, -1.01, "-1.01"}, CasoArredonda{0.125, 2, 0.13, "0.13"},
        CasoArredonda{1.0049999, 2, 1.0, "1.00"}, CasoArredonda{0.0, 2, 0.0, "0.00"},
        CasoArredonda{99.995, 2, 100.0, "100.00"}, CasoArredonda{9.5, 0, 10.0, "10"},
        CasoArredonda{-0.5, 0, -1.0, "-1"}, CasoArredonda{-0.004, 2, 0.0, "0.00"},
        CasoArredonda{0.00005, 4, 0.0001, "0.0001"}, CasoArredonda{1234567.891, 2, 1234567.89, "1234567.89"},
        CasoArredonda{12.34565, 4, 12.3457, "12.3457"}, CasoArredonda{0.1 + 0.2, 2, 0.3, "0.30"},
        CasoArredonda{1e-20, 2, 0.0, "0.00"}, CasoArredonda{5e-3, 2, 0.01, "0.01"},
        // 15 significant digits first: 0.285 * 100 gives 28.499999999999996, read as 28.5000000000000.
        CasoArredonda{0.285 * 100, 0, 29.0, "29"},
        CasoArredonda{123456789012.345, 2, 123456789012.35, "123456789012.35"}));

TEST(Arredonda, NaoDependeDaLocalidadeDoProcesso) {
    // A Qt program runs with the user's locale; the rounding must not read "1,01" as 1.
    const char* anterior = std::setlocale(LC_NUMERIC, nullptr);
    // The name is copied before switching because the next setlocale call may overwrite the
    // returned storage; a null result falls back to the C locale.
    const std::string salvo = anterior ? anterior : "C";
    // Tries two comma-decimal locales in turn, and skips the test if neither is installed.
    if (!std::setlocale(LC_NUMERIC, "pt_BR.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        GTEST_SKIP() << "nenhuma localidade com vírgula decimal instalada";
    EXPECT_EQ(Arredonda(1.005, 2), 1.01);
    EXPECT_EQ(TextoFixo(2.5, 1), "2.5");
    // Restores the saved locale so later tests in the same process keep their numeric format;
    // failed EXPECTs above do not return early, so this still runs.
    std::setlocale(LC_NUMERIC, salvo.c_str());
}

} // namespace
} // namespace sisrep
