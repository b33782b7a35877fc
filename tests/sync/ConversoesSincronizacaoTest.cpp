/*
 * Checks the text conversions used by synchronization: received dates written as day/month/year
 * and as a sortable digit string, zero-padded numbers, catalogue page numbers, the <<csq>> marker
 * and search descriptions.
 */
#include "sync/ConversoesSincronizacao.h"
#include "common/Erro.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(ConversoesSincronizacaoTest, Datas) {
    struct Caso {
        const char* recebido;
        const char* brasil;
        const char* busca;
    };
    // Both ISO and day/month/year input are accepted, any time part is dropped, and blank input
    // gives empty results.
    for (const Caso& c : std::initializer_list<Caso>{{"2026-12-05", "05/12/2026", "20261205"},
                                                     {"2024-02-29 13:45:00.123", "29/02/2024", "20240229"},
                                                     {"05/12/2026 10:00:00", "05/12/2026", "20261205"},
                                                     {"1899-12-30", "30/12/1899", "18991230"},
                                                     {"", "", ""},
                                                     {"   ", "", ""}}) {
        EXPECT_EQ(DataBrasil(c.recebido), c.brasil) << c.recebido;
        EXPECT_EQ(DataBusca(c.recebido), c.busca) << c.recebido;
    }
    // Impossible days, free text and unpadded ISO parts all throw ErroSisrep.
    for (const char* invalida : {"2023-02-29", "31/04/2026", "amanhã", "2026-1-5"})
        EXPECT_THROW(DataBrasil(invalida), ErroSisrep) << invalida;
}

TEST(ConversoesSincronizacaoTest, NumerosPaginasETextos) {
    EXPECT_EQ(NumeroComZeros(123, 6), "000123");
    EXPECT_EQ(NumeroComZeros(7.0, 2), "07");
    // A number wider than the width keeps all its digits.
    EXPECT_EQ(NumeroComZeros(1234567, 6), "1234567");
    // 12.5 rounds up to 13 before padding.
    EXPECT_EQ(NumeroComZeros(12.5, 5), "00013");

    EXPECT_EQ(PaginaCatalogo("pg 7"), "0007");
    EXPECT_EQ(PaginaCatalogo("sem página"), "");
    EXPECT_EQ(PaginaCatalogo("0012"), "0012");
    EXPECT_EQ(PaginaCatalogo("12345"), "12345");
    // Every digit in the text is kept in order, so "p. 1-2" gives 12, padded to four.
    EXPECT_EQ(PaginaCatalogo("p. 1-2"), "0012");
    EXPECT_EQ(PaginaCatalogo("000"), "0000");

    // The marker is matched in any letter case, but only when complete.
    EXPECT_EQ(TrocaCsq("A<<csq>>B<<CSQ>>C<<Csq>", " "), "A B C<<Csq>");
    // The marker becomes \r, '#' becomes \n\r and accents are stripped.
    EXPECT_EQ(DescricaoBusca("Pastilha<<csq>>Freio#Dianteira Ação"), "Pastilha\rFreio\n\rDianteira Acao");
    EXPECT_EQ(DescricaoBusca(std::string(2500, 'x')).size(), 2000u);
}

} // namespace
} // namespace sisrep
