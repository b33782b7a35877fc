/*
 * Tests the Conexao wrapper over SQLite. It covers empty text parameters stored as NULL, the
 * Transacao guard and the free transaction functions, and errors that keep SQLite's text apart
 * from the failed statement. It also covers the Portuguese full-disk message and a writer waiting
 * on another connection's lock. Each test opens its own file in a temporary folder or on a
 * size-limited disk from test::DiscoLimitado.
 */
#include "database/Conexao.h"
#include "database/ErroBanco.h"
#include "support/DiscoLimitado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace sisrep {
namespace {

TEST(Conexao, TextoVazioPorParametroViraNulo) {
    test::PastaTemporaria pasta;
    Conexao conexao(pasta.Arquivo("t.db"), true);
    conexao.Executa("CREATE TABLE T (A VARCHAR(10), B VARCHAR(10))");
    // Binding "" to :A must store NULL rather than an empty string, which the count checks through
    // A IS NULL.
    conexao.Prepara("INSERT INTO T VALUES (:A, :B)").Texto(":A", "").Texto(":B", "x").Executa();
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM T WHERE A IS NULL AND B = 'x'"), 1);
}

TEST(Conexao, TransacaoDesfazSemConfirmacao) {
    test::PastaTemporaria pasta;
    Conexao conexao(pasta.Arquivo("t.db"), true);
    conexao.Executa("CREATE TABLE T (A INTEGER)");
    {
        // A Transacao left without Confirma rolls back when its scope ends, so this insert is
        // gone.
        Transacao transacao(conexao);
        conexao.Executa("INSERT INTO T VALUES (1)");
    }
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM T"), 0);
    {
        Transacao transacao(conexao);
        conexao.Executa("INSERT INTO T VALUES (1)");
        transacao.Confirma();
    }
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM T"), 1);
    // After CancelaTransacao drops row 2, the count still shows only the row from the confirmed
    // guard.
    IniciaTransacao(conexao);
    IniciaTransacao(conexao); // rolls back the open one, then starts again
    conexao.Executa("INSERT INTO T VALUES (2)");
    CancelaTransacao(conexao);
    ConfirmaTransacao(conexao); // nothing open: no error
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM T"), 1);
}

TEST(Conexao, ErroTrazOTextoDoSqliteEOComando) {
    test::PastaTemporaria pasta;
    Conexao conexao(pasta.Arquivo("t.db"), true);
    try {
        conexao.Executa("SELECT * FROM NAO_EXISTE");
        FAIL();
    } catch (const ErroBanco& erro) {
        // what() carries SQLite's message while detalhe() keeps the SQL that failed, so the two
        // stay apart.
        EXPECT_STREQ(erro.what(), "no such table: NAO_EXISTE");
        EXPECT_EQ(erro.detalhe(), "SELECT * FROM NAO_EXISTE");
    }
    // Without the create flag the constructor throws for a missing file instead of making an empty
    // database.
    EXPECT_THROW(Conexao(pasta.Arquivo("ausente.db")), ErroBanco) << "sem criar, um arquivo ausente é erro";
}

// Every write of the program (an order, a synchronisation step) fails with the same Portuguese words;
// SQLite's own text stays in the detail for support, and the transaction leaves nothing behind.
TEST(Conexao, DiscoCheioDizEmPortuguesComAPasta) {
    // Whatever Enche leaves free, 200 rows of 4000 bytes, about 800 KB, exceed the whole 512 KiB
    // disk, so some insert in the loop must fail.
    test::DiscoLimitado disco(512 * 1024);
    Conexao conexao(disco.Arquivo("DADOS.FRM"), true);
    conexao.Executa("CREATE TABLE TB_PEDIDO (IDPEDIDO INTEGER PRIMARY KEY, OBSERVACOES TEXT)");
    conexao.Executa("INSERT INTO TB_PEDIDO VALUES (1, 'primeiro')");
    disco.Enche(16 * 1024);
    try {
        Transacao transacao(conexao);
        auto insere = conexao.Prepara("INSERT INTO TB_PEDIDO (OBSERVACOES) VALUES (?)");
        for (int i = 0; i < 200; ++i)
            insere.Texto(1, std::string(4000, static_cast<char>('a' + i % 26))).Executa();
        transacao.Confirma();
        ADD_FAILURE() << "o disco devia encher";
    } catch (const ErroBanco& erro) {
        EXPECT_EQ(std::string(erro.what()), "Espaço em disco insuficiente na pasta " + disco.Pasta() +
                                                ": libere espaço e tente novamente.");
        // The low byte of the extended code is the primary result; SQLITE_FULL is 13, the number
        // the detail must show.
        EXPECT_EQ(erro.codigo() & 0xFF, SQLITE_FULL);
        EXPECT_EQ(erro.Disco(), FalhaDisco::Espaco);
        EXPECT_NE(erro.detalhe().find("database or disk is full"), std::string::npos) << erro.detalhe();
        EXPECT_NE(erro.detalhe().find("(código 13)"), std::string::npos) << erro.detalhe();
    }
    // The Transacao destructor ran during unwinding, so no transaction is left open and only the
    // first row remains.
    EXPECT_FALSE(conexao.EmTransacao());
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDO"), 1);
    // Once space is freed the same connection writes again; a full disk does not leave it
    // unusable.
    disco.Esvazia();
    conexao.Executa("INSERT INTO TB_PEDIDO (OBSERVACOES) VALUES ('com espaço')");
    EXPECT_EQ(conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDO"), 2);
}

TEST(Conexao, EscritaDeOutraConexaoEsperaEmVezDeFalhar) {
    test::PastaTemporaria pasta;
    Conexao a(pasta.Arquivo("t.db"), true);
    a.Executa("CREATE TABLE T (A INTEGER)");
    Conexao b(pasta.Arquivo("t.db"));
    // BEGIN IMMEDIATE gives connection a the write lock before b inserts; b must wait for the
    // commit the thread makes 200 ms later instead of failing as busy.
    a.Executa("BEGIN IMMEDIATE");
    a.Executa("INSERT INTO T VALUES (1)");
    std::thread libera([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        a.Executa("COMMIT");
    });
    EXPECT_NO_THROW(b.Executa("INSERT INTO T VALUES (2)"));
    libera.join();
    // Both rows present show that b's insert ran after a's commit rather than being lost.
    EXPECT_EQ(b.ConsultaInteiro("SELECT COUNT(*) FROM T"), 2);
}

} // namespace
} // namespace sisrep
