/*
 * Checks the shared text helpers: accent stripping and character removal, SQL LIKE conditions
 * built from typed words, per-keystroke filters for numeric and code fields, and e-mail and IPv4
 * validation. Each test calls a free function with fixed input and compares the exact result. The
 * expected strings therefore record the rules themselves, including blanks, quotes, characters
 * with no plain form and values just outside each accepted range.
 */
#include "common/Textos.h"
#include "common/FiltrosSql.h"
#include "common/FiltrosTeclas.h"
#include "common/Validacoes.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(Textos, RemoveAcentos) {
    EXPECT_EQ(RemoveAcentos("Ação Ônibus çÇ ãõ éÉ àü ñ"), "Acao Onibus cC ao eE au n");
    EXPECT_EQ(RemoveAcentos("Peça nº 5 – 1ª"), "Peca no 5 - 1a");
    // Characters with no unaccented form become one '?' each, so two characters in give two
    // question marks out.
    EXPECT_EQ(RemoveAcentos("日本"), "??");
    EXPECT_EQ(RemoveAcentos("plain ASCII"), "plain ASCII");
}

TEST(Textos, LimpaTextoERemoveCaracteres) {
    // Trimming runs before the filter. Removing the symbols at the end leaves the blanks that
    // separated them, so the result ends in five spaces and the removed '&' leaves a double blank.
    EXPECT_EQ(LimpaTexto("  Rua São João, 12 & \"fundos\" ~ | ^ ` '  ", true),
              "Rua Sao Joao, 12  fundos     ")
        << "apara antes de filtrar, como a regra manda";
    // With the flag false the 'ã' is not turned into 'a'. It is outside the accepted set, so it is
    // dropped.
    EXPECT_EQ(LimpaTexto("São", false), "So") << "sem remover acentos, o caractere fora do conjunto sai";
    EXPECT_EQ(RemoveCaracteres("12.345/67-8 9", "./- "), "123456789");
    // Only the listed character goes; the other accented letter stays as typed.
    EXPECT_EQ(RemoveCaracteres("ação", "ç"), "aão");
}

TEST(FiltrosSql, FiltroPalavras) {
    // A value of blanks only gives an empty string, not a condition.
    EXPECT_EQ(FiltroPalavras("C", "  "), "");
    EXPECT_EQ(FiltroPalavras("C", "w1 w2"), "((C LIKE '%w1%') AND (C LIKE '%w2%'))");
    EXPECT_EQ(FiltroPalavras("C", " filtro "), "((C LIKE '%filtro%'))");
    // "%" takes the text whole, even with a blank in it.
    EXPECT_EQ(FiltroPalavras("C", "amort%dian teiro"), "(C LIKE 'amort%dian teiro')");
    // Two blanks in a row: an empty word whose condition matches everything.
    EXPECT_EQ(FiltroPalavras("C", "a  b"), "((C LIKE '%a%') AND (C LIKE '%%') AND (C LIKE '%b%'))");
    // Quotes are doubled: the text stays a literal and cannot change the statement.
    EXPECT_EQ(FiltroPalavras("C", "d'agua x"), "((C LIKE '%d''agua%') AND (C LIKE '%x%'))");
    // The '%' sends this text down the whole-text path, where it is not split on blanks. Its quote
    // is still doubled, so the literal opens with three quotes and the rest stays inside it.
    EXPECT_EQ(FiltroPalavras("C", "' OR 1=1 --%"), "(C LIKE ''' OR 1=1 --%')");
}

TEST(FiltrosSql, FiltroSemCaracteres) {
    // Each character to remove wraps the column in one more REPLACE, in the order given: '.'
    // innermost, then '-'. The value loses the same characters (12.34-5 becomes 12345), so
    // formatted and unformatted entries compare alike.
    EXPECT_EQ(FiltroSemCaracteres("ORIGINAL", "12.34-5", ".-", true),
              "(REPLACE(REPLACE(ORIGINAL,'.',''),'-','') LIKE '%12345%')");
    // With an empty value and the flag false, only the REPLACE expression comes back, with no
    // LIKE. The quote being removed is itself doubled inside its own literal.
    EXPECT_EQ(FiltroSemCaracteres("D", "", "'", false), "REPLACE(D,'''','')");
    // With nothing to remove, the column is used bare and only the value's quote is doubled.
    EXPECT_EQ(FiltroSemCaracteres("D", "o'x", "", true), "(D LIKE '%o''x%')");
}

TEST(FiltrosTeclas, FiltroNumerico) {
    // In decimal mode a '.' typed after digits comes back as ','. A ',' is refused when the field
    // is empty or already holds one; a return of 0 means the key is dropped.
    EXPECT_EQ(FiltroNumerico(true, u'.', u"12"), u',');
    EXPECT_EQ(FiltroNumerico(true, u',', u""), 0);
    EXPECT_EQ(FiltroNumerico(true, u',', u"1,5"), 0);
    // The minus sign is accepted in decimal mode but refused in the other mode, which also refuses
    // '.'.
    EXPECT_EQ(FiltroNumerico(true, u'-', u""), u'-');
    EXPECT_EQ(FiltroNumerico(false, u'-', u""), 0);
    EXPECT_EQ(FiltroNumerico(false, u'.', u"12"), 0);
    EXPECT_EQ(FiltroNumerico(false, u'7', u""), u'7');
    // Control codes such as 8 (backspace) and, for codes, 13 pass through unchanged, so editing
    // and Enter still reach the field.
    EXPECT_EQ(FiltroNumerico(false, 8, u"1"), 8);
    EXPECT_EQ(FiltroNumerico(false, u'a', u""), 0);
    EXPECT_EQ(FiltroCodigo(u'a'), u'a');
    EXPECT_EQ(FiltroCodigo(u'@'), u'@');
    // The code filter keeps letters and '@' but refuses a blank and an accented letter.
    EXPECT_EQ(FiltroCodigo(u' '), 0);
    EXPECT_EQ(FiltroCodigo(u'ç'), 0);
    EXPECT_EQ(FiltroCodigo(13), 13);
}

// One validation case: the input text and whether the validator must accept it.
struct CasoValidacao {
    const char* texto;
    bool valido;
};

TEST(Validacoes, ValidaEmail) {
    const CasoValidacao casos[] = {
        {"joao.silva@empresa.com.br", true},
        {"a@b.com", true},
        {"a@bcd.e", false},
        {"a@b.co", false},
        {"a@bc.d", false},
        {"ab.c", false},
        {"@empresa.com", false},
        {"a@b.cd", false},
        {"jo ao@empresa.com", false},
        {"joao@empresacom", false},
        {"joao@emp.", false},
        {"a@abcd", false},
        {"joão@empresa.com", false},
        {"x@a.b.c.d", true},
        {"a@b@c.com", false},
        {"a@bcde.f", false},
        {"a@bcd.ef", true},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaEmail(caso.texto), caso.valido) << caso.texto;
}

TEST(Validacoes, ValidaIPv4) {
    // Leading zeros (001) are accepted. A trailing blank, a sign, an empty part, a part over 255
    // and any number of parts other than four are refused.
    const CasoValidacao casos[] = {
        {"192.168.0.1", true}, {"0.0.0.0", true},    {"255.255.255.255", true}, {"256.1.1.1", false},
        {"1.2.3", false},      {"1.2.3.4.5", false}, {"1..3.4", false},         {"a.b.c.d", false},
        {"1.2.3.4 ", false},   {"", false},          {"-1.2.3.4", false},       {"001.2.3.4", true},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(ValidaIPv4(caso.texto), caso.valido) << caso.texto;
}

} // namespace
} // namespace sisrep
