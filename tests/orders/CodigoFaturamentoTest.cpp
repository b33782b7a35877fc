/*
 * Checks which five-character codes ValidaCodigoFaturamento accepts and which it rejects,
 * including wrong lengths, an empty string, a letter and a space.
 */
#include "orders/CodigoFaturamento.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(ValidaCodigoFaturamento, AceitaSoCodigosQueSomamCem) {
    for (const char* valido : {"10000", "00000", "06040", "15050", "07030", "01090", "19010", "10000"})
        EXPECT_TRUE(ValidaCodigoFaturamento(valido)) << valido;
    for (const char* invalido :
         {"12000", "26040", "1000", "", "060400", "0604a", "1 050", "06041", "00100", "11000"})
        EXPECT_FALSE(ValidaCodigoFaturamento(invalido)) << invalido;
}

} // namespace
} // namespace sisrep
