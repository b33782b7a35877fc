// The reference server's reader of the agenda condition: what the client builds passes, with every
// value bound as a parameter; anything else is refused before any SQL runs.
#include "CondicaoAgendaServidor.h"
#include "agenda/CondicaoAgenda.h"
#include "common/Erro.h"

#include <gtest/gtest.h>

#include <string>

using namespace sisrep;
using namespace sisrep::servidor;

TEST(CondicaoAgendaServidorTest, OQueOClienteMontaPassaComValoresEmParametros) {
    // The client's condition for seller 123, customer "42", status Aberto and a February period is
    // rewritten with the alias "A" and five placeholders. The values are bound in order: the
    // seller as an integer, the customer padded to six digits ("000042"), the status in capitals,
    // and the dates as yyyymmdd.
    const auto c =
        TraduzCondicaoAgenda(MontaCondicaoAgenda({123, "42", "Aberto", "01/02/2028", "29/02/2028"}), "A");
    EXPECT_EQ(c.sql,
              "A.AG_VENDEDOR = ? AND (A.AG_CODCLI = ?) AND (A.AG_STATUS = ?) AND (A.AG_DATA_BUSCA BETWEEN ? "
              "AND ?)");
    ASSERT_EQ(c.parametros.size(), 5u);
    EXPECT_EQ(std::get<std::int64_t>(c.parametros[0]), 123);
    EXPECT_EQ(std::get<std::string>(c.parametros[1]), "000042");
    EXPECT_EQ(std::get<std::string>(c.parametros[2]), "ABERTO");
    EXPECT_EQ(std::get<std::string>(c.parametros[4]), "20280229");

    // These forms are accepted: a WHERE with the AGRP prefix, a bracketed condition, lowercase
    // keywords with <= and a decimal inside double brackets, and empty or blank text.
    for (const char* texto : {"WHERE AGRP.AG_VENDEDOR = 123", "(A.AG_STATUS = 'ABERTO')",
                              "where ag_data_busca <= '20280229' and ((ag_id >= 1.5))", "", "   "}) {
        SCOPED_TRACE(texto);
        EXPECT_NO_THROW(TraduzCondicaoAgenda(texto, "A"));
    }
    // The quoted text, with its doubled quote and its semicolon, becomes one bound parameter, so
    // the SQL holds only "?".
    EXPECT_EQ(TraduzCondicaoAgenda("AG_MENSAGEM = 'O''Brien; DROP TABLE AGENDA --'", "A").sql,
              "A.AG_MENSAGEM = ?")
        << "o que está entre aspas é só um valor";

    // For the order text, ORDER BY is dropped, the prefix is replaced by the alias and the
    // direction is written in capitals; empty text stays empty.
    EXPECT_EQ(TraduzOrdemAgenda(kOrdemAgenda, "A"), "A.AG_DATA_BUSCA");
    EXPECT_EQ(TraduzOrdemAgenda("order by AGRP.AG_DATA desc, AG_ID", "A"), "A.AG_DATA DESC, A.AG_ID");
    EXPECT_EQ(TraduzOrdemAgenda("", "A"), "");
}

TEST(CondicaoAgendaServidorTest, TextosHostisSaoRecusadosComMotivo) {
    // Each case pairs a refused condition with the exact reason text expected after "Condição de
    // consulta inválida: ".
    struct Caso {
        const char* condicao;
        const char* motivo;
    };
    // Positions count from 1. In "AG_ID = 1e9" the number starts after the 8 characters of "AG_ID
    // = ", at 9. The byte after "AG_ID = 1" is at 10, and the one after "AG_STATUS = 'A' " is at
    // 17.
    const Caso casos[] = {
        {"AG_VENDEDOR = 123; DELETE FROM AGENDA", "caractere não permitido \";\""},
        {"AG_VENDEDOR = 123 -- comentário", "caractere não permitido \"-\""},
        {"AG_VENDEDOR = 123 /* x */", "caractere não permitido \"/\""},
        {"AG_VENDEDOR = 123 OR 1 = 1", "sobra \"OR\""},
        {"AG_VENDEDOR = 123 AND 1 = 1", "esperada uma coluna, encontrado \"1\""},
        {"AG_VENDEDOR = 123 UNION SELECT SENHA FROM VENDEDORES", "sobra \"UNION\""},
        {"AG_VENDEDOR IN (SELECT VD_CODVEN FROM VENDEDORES)", "operador não permitido \"IN\""},
        {"SENHA = 'x'", "coluna não permitida SENHA"},
        {"VENDEDORES.AG_VENDEDOR = 1", "tabela não permitida VENDEDORES"},
        {"C.CL_RAZAO = 'x'", "tabela não permitida C"},
        {"AG_STATUS = 'ABERTO", "texto sem aspas de fechamento"},
        {"AG_STATUS = ABERTO", "esperado um valor, encontrado \"ABERTO\""},
        {"AG_STATUS LIKE '%'", "operador não permitido \"LIKE\""},
        {"AG_ID = 1e9", "número mal formado na posição 9"},
        {"AG_ID = 0x10", "número mal formado na posição 9"},
        {"AG_ID = hex('a')", "esperado um valor, encontrado \"HEX\""},
        {"(AG_ID = 1", "esperado \")\", encontrado fim do texto"},
        {"AG_ID = 1)", "sobra \")\""},
        {"AG_ID BETWEEN 1 OR 2", "esperado AND, encontrado \"OR\""},
        {"WHERE", "esperada uma coluna, encontrado fim do texto"},
        {"AG_ID = 1 AND", "esperada uma coluna, encontrado fim do texto"},
        {"AG_ID = \"1\"", "caractere não permitido \"\"\""},
        {"AG_ID = 1\x01", "caractere não permitido na posição 10"},
        {"AG_STATUS = 'A' \xC2\xA0"
         "AND AG_ID = 1",
         "caractere não permitido na posição 17"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.condicao);
        // Any ErroSisrep with the wrong text fails the EXPECT_EQ, and no throw at all reaches
        // ADD_FAILURE.
        try {
            TraduzCondicaoAgenda(caso.condicao, "A");
            ADD_FAILURE() << "aceitou";
        } catch (const ErroSisrep& erro) {
            EXPECT_EQ(std::string(erro.what()),
                      std::string("Condição de consulta inválida: ") + caso.motivo + ".");
        }
    }
    // A valid condition wrapped in 200 bracket pairs, or followed by 5000 spaces, must still
    // throw.
    EXPECT_THROW(TraduzCondicaoAgenda(std::string(200, '(') + "AG_ID = 1" + std::string(200, ')'), "A"),
                 ErroSisrep);
    EXPECT_THROW(TraduzCondicaoAgenda("AG_ID = 1" + std::string(5000, ' '), "A"), ErroSisrep);
    // Order texts with a semicolon, a column number, a subquery, two directions, ORDER without BY,
    // or a function call are all refused.
    for (const char* ordem : {"AG_DATA; DROP TABLE AGENDA", "ORDER BY 1", "ORDER BY AG_DATA, (SELECT 1)",
                              "AG_DATA ASC DESC", "ORDER AG_DATA", "RANDOM()"}) {
        SCOPED_TRACE(ordem);
        EXPECT_THROW(TraduzOrdemAgenda(ordem, "A"), ErroSisrep);
    }
}
