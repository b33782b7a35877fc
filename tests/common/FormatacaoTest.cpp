/*
 * Checks the Brazilian number and date helpers. It covers parsing text with dot thousands and
 * comma decimals, formatting values with or without grouping or in plain dot form, normalizing
 * typed numbers, extracting digits, and validating and completing dates. One test shows the
 * results do not follow the process locale. Two-digit years are resolved around the date of a
 * fixed clock.
 */
#include "common/Formatacao.h"
#include "common/Erro.h"
#include "common/Relogio.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace sisrep {
namespace {

// A dot is only a thousands separator and a comma only the decimal one. Blank text reads as 0 for
// values but throws for integers; a second comma or letters throw.
TEST(Formatacao, TextoParaValorLeAFormaBrasileira) {
    EXPECT_EQ(TextoParaValor("1.234,56"), 1234.56);
    EXPECT_EQ(TextoParaValor("-0,5"), -0.5);
    EXPECT_EQ(TextoParaValor("  "), 0);
    EXPECT_EQ(TextoParaValor(""), 0);
    EXPECT_EQ(TextoParaValor("12"), 12);
    EXPECT_THROW(TextoParaValor("12,3,4"), ErroSisrep);
    EXPECT_THROW(TextoParaValor("abc"), ErroSisrep);
    EXPECT_EQ(TextoParaInteiro("1.234"), 1234);
    EXPECT_EQ(TextoParaInteiro(" -7 "), -7);
    EXPECT_THROW(TextoParaInteiro("1,5"), ErroSisrep);
    EXPECT_THROW(TextoParaInteiro(""), ErroSisrep);
}

// The two flags after the decimal count choose the form: (true, false) groups thousands, (false,
// false) does not, and (true, true) gives dot decimals without grouping. Rounding matches
// Arredonda, so -1.005 gives -1,01 and 999.5 at 0 decimals gives 1.000.
TEST(Formatacao, FormataValorNasTresFormas) {
    EXPECT_EQ(FormataValor(2, true, false, 1234567.891), "1.234.567,89");
    EXPECT_EQ(FormataValor(2, false, false, 1234567.891), "1234567,89");
    EXPECT_EQ(FormataValor(2, true, true, 1234567.891), "1234567.89");
    EXPECT_EQ(FormataValor(2, true, false, -1.005), "-1,01");
    EXPECT_EQ(FormataValor(0, true, false, 999.5), "1.000");
    EXPECT_EQ(FormataValor(4, true, false, 0.00005), "0,0001");
    EXPECT_EQ(FormataValor(2, true, false, 100), "100,00");
    EXPECT_EQ(FormataBR(123456.7), "123.456,70");
}

TEST(Formatacao, NaoDependeDaLocalidade) {
    // The current locale name is copied before switching, since the next setlocale call may
    // overwrite the returned storage.
    const std::string salvo = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "pt_BR.UTF-8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "nenhuma localidade com vírgula decimal instalada";
    EXPECT_EQ(TextoParaValor("1.234,56"), 1234.56);
    EXPECT_EQ(FormataValor(2, true, true, 1234.5), "1234.50");
    std::setlocale(LC_ALL, salvo.c_str());
}

// One FormataNumero case: the typed text, the decimal places, whether blank input stays blank,
// whether leading zeros are kept, and the expected text.
struct CasoNumero {
    const char* texto;
    int decimais;
    bool brancoVazio;
    bool mantemZeros;
    const char* esperado;
};

// Blank input gives zero unless brancoVazio keeps it empty. Leading zeros survive with
// mantemZeros, even for 000. Text that is no number comes back as Erro rather than throwing.
TEST(Formatacao, FormataNumero) {
    const CasoNumero casos[] = {
        {"", 2, false, false, "0,00"},
        {"   ", 0, false, false, "0"},
        {"", 2, true, false, ""},
        {"007", 0, false, true, "007"},
        {"007", 0, false, false, "7"},
        {"000", 0, false, true, "000"},
        {"1.234,5", 2, false, false, "1.234,50"},
        {"1234567", 0, false, false, "1.234.567"},
        {"-3,456", 2, false, false, "-3,46"},
        {"12a", 2, false, false, "Erro"},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(FormataNumero(caso.texto, caso.decimais, caso.brancoVazio, caso.mantemZeros), caso.esperado)
            << '"' << caso.texto << '"';
}

// Empty text counts as all digits, and spaces around the digits are allowed but a dot is not.
// ExtraiDigitos keeps only digits, so the formatted 18-character number becomes 14 digits.
TEST(Formatacao, SomenteDigitosEExtraiDigitos) {
    EXPECT_TRUE(SomenteDigitos(""));
    EXPECT_TRUE(SomenteDigitos(" 0123 "));
    EXPECT_FALSE(SomenteDigitos("12.3"));
    EXPECT_EQ(ExtraiDigitos("12.345.678/0001-95"), "12345678000195");
    EXPECT_EQ(RemovePontos("1.2.3"), "123");
}

// Day and month are zero-padded. Impossible dates such as 29/02 in a non-leap year or 31/04 give
// empty text, as do the blank mask, dashes as separators and words.
TEST(Formatacao, FormataData) {
    EXPECT_EQ(FormataData("1/2/2024"), "01/02/2024");
    EXPECT_EQ(FormataData("29/02/2024"), "29/02/2024");
    EXPECT_EQ(FormataData("29/02/2023"), "");
    EXPECT_EQ(FormataData("31/04/2024"), "");
    EXPECT_EQ(FormataData("  /  /    "), "");
    EXPECT_EQ(FormataData("01-02-2024"), "");
    EXPECT_EQ(FormataData("texto"), "");
}

// A two-digit year lands within 50 years of the clock's year. At the end of 2026, 76 gives 2076
// but 77 gives 1977; from 2027, 77 gives 2077. In 2099, 00 is 2100, which is not a leap year, so
// 29/02/00 is refused; 48 gives 2148 and 52 gives 2052.
TEST(Formatacao, AnoDeDoisDigitosFicaACinquentaAnosDeHoje) {
    struct Caso {
        const char* agora;
        const char* digitada;
        const char* esperada;
    };
    for (const auto& caso :
         {Caso{"2026-12-31 23:50:00", "05/06/26", "05/06/2026"},
          Caso{"2026-12-31 23:50:00", "05/06/76", "05/06/2076"},
          Caso{"2026-12-31 23:50:00", "05/06/77", "05/06/1977"},
          Caso{"2027-01-01 00:20:00", "05/06/77", "05/06/2077"},
          Caso{"2099-02-28 07:30:00", "28/02/00", "28/02/2100"}, Caso{"2099-02-28 07:30:00", "29/02/00", ""},
          Caso{"2099-02-28 07:30:00", "29/02/48", "29/02/2148"},
          Caso{"2099-02-28 07:30:00", "29/02/52", "29/02/2052"}}) {
        RelogioFixo relogio(caso.agora);
        EXPECT_EQ(FormataData(caso.digitada), caso.esperada) << caso.agora << " " << caso.digitada;
    }
}

} // namespace
} // namespace sisrep
