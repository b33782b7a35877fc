/*
 * Checks AlteraTamanhoCampos, which rebuilds a SQLite table so that the named columns get new
 * declared widths, and TipoComLargura, which rewrites one column type. Each fixture test starts
 * from its own temporary DADOS.FRM holding one table with an index, an AUTOINCREMENT key, a
 * default, two live rows and one deleted row. The schema is then compared through
 * test::DescreveBanco. The tests check that rows, indexes, key and counter survive. They check
 * that the work stays inside the caller's transaction. They check that a missing table or column
 * reports one message and changes nothing.
 */
#include "database/AlteraTamanhoCampos.h"

#include "BaseDeTeste.h"
#include "DescricaoEsquema.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

using test::PastaTemporaria;
using test::TextoConsulta;

class AlteraTamanhoCamposTest : public ::testing::Test {
protected:
    // Row 3 is inserted and then deleted, so the AUTOINCREMENT counter stands at 3 while the
    // highest live ID is 2. "VARCHAR (15)" with a space and "VARCHAR(08)" with a leading zero give
    // TipoComLargura text to normalise.
    void SetUp() override {
        m_conexao = std::make_unique<Conexao>(m_pasta.Arquivo("DADOS.FRM"), true);
        m_conexao->Executa(R"(
            CREATE TABLE TB_ITENS (
              ID INTEGER PRIMARY KEY ASC AUTOINCREMENT UNIQUE NOT NULL,
              CODIGO VARCHAR (15),
              DATA_BUSCA VARCHAR(08),
              SITUACAO CHAR(01) DEFAULT 'N',
              QTDE REAL,
              TEXTO TEXT);
            CREATE INDEX IDX_ITENS_CODIGO ON TB_ITENS (CODIGO ASC);
            INSERT INTO TB_ITENS (ID, CODIGO, DATA_BUSCA, QTDE, TEXTO) VALUES (1, 'A-1', '20240131', 2, 'um');
            INSERT INTO TB_ITENS (ID, CODIGO, DATA_BUSCA, SITUACAO, QTDE) VALUES (2, 'B-2', '20240201', 'S', 1.5);
            INSERT INTO TB_ITENS (ID, CODIGO) VALUES (3, 'C-3');
            DELETE FROM TB_ITENS WHERE ID = 3;
        )");
    }

    std::vector<std::string> Mensagens;
    // Every reported message lands in Mensagens, so a test can require none or exactly one.
    Informa m_informa = [this](const std::string& mensagem) { Mensagens.push_back(mensagem); };
    PastaTemporaria m_pasta;
    std::unique_ptr<Conexao> m_conexao;
};

TEST_F(AlteraTamanhoCamposTest, AlargaAsColunasEGuardaLinhasIndicesChaveEContador) {
    // "data_busca" is lower case yet matches DATA_BUSCA, and the rebuilt column keeps the table's
    // own spelling.
    EXPECT_TRUE(AlteraTamanhoCampos(*m_conexao, "TB_ITENS", {{"CODIGO", 20}, {"data_busca", 10}}, m_informa));
    EXPECT_TRUE(Mensagens.empty());

    const auto esquema = test::DescreveBanco(*m_conexao);
    EXPECT_EQ(esquema.tabelas.size(), 1u) << "a tabela antiga foi removida";
    // Only the named columns change; SITUACAO keeps CHAR(01) and its default, and ID keeps its
    // primary key and NOT NULL.
    EXPECT_EQ(esquema.tabelas.at("TB_ITENS"), (std::vector<std::string>{
                                                  "ID INTEGER pk notnull",
                                                  "CODIGO VARCHAR(20)",
                                                  "DATA_BUSCA VARCHAR(10)",
                                                  "SITUACAO CHAR(01) default 'N'",
                                                  "QTDE REAL",
                                                  "TEXTO TEXT",
                                              }));
    EXPECT_EQ(esquema.autoincremento, std::set<std::string>{"TB_ITENS"});
    // The automatic unique index comes from the UNIQUE on ID and has to exist again after the
    // rebuild, next to the named index.
    EXPECT_EQ(esquema.indices, (std::set<std::string>{"IDX_ITENS_CODIGO TB_ITENS CODIGO",
                                                      "sqlite_autoindex_TB_ITENS_1 TB_ITENS ID unique"}));
    // Row 1 shows 'N' from the default and QTDE reads back as 2.0 because the column is REAL, so
    // both data and column affinity were carried over.
    EXPECT_EQ(TextoConsulta(*m_conexao,
                            "SELECT group_concat(ID || ':' || CODIGO || ':' || COALESCE(SITUACAO, '-') "
                            "|| ':' || QTDE, ' ') FROM TB_ITENS"),
              "1:A-1:N:2.0 2:B-2:S:1.5");
    m_conexao->Executa("INSERT INTO TB_ITENS (CODIGO) VALUES ('D-4')");
    // The counter was at 3 before the rebuild, so the new row gets 4; with sqlite_sequence lost,
    // SQLite would take max(ID)+1 and hand out 3 again.
    EXPECT_EQ(m_conexao->UltimoId(), 4) << "o id 3, já usado, não volta";
}

TEST_F(AlteraTamanhoCamposTest, RodaDentroDaTransacaoDeQuemChamou) {
    const auto antes = test::DescreveBanco(*m_conexao);
    // The caller opens the transaction and writes a row first; the routine must neither commit nor
    // open its own transaction, so the caller's ROLLBACK undoes the row and the rebuilt table
    // together.
    m_conexao->Executa("BEGIN");
    m_conexao->Executa("INSERT INTO TB_ITENS (CODIGO) VALUES ('antes')");
    ASSERT_TRUE(AlteraTamanhoCampos(*m_conexao, "TB_ITENS", {{"CODIGO", 20}}, m_informa));
    EXPECT_TRUE(m_conexao->EmTransacao()) << "nada foi confirmado no meio da reconstrução";
    m_conexao->Executa("ROLLBACK");
    EXPECT_EQ(test::DescreveBanco(*m_conexao), antes) << "o rollback de quem chamou desfaz tudo";
}

TEST_F(AlteraTamanhoCamposTest, TabelaOuColunaInexistenteAvisaENaoMudaNada) {
    struct Caso {
        const char* tabela;
        const char* coluna;
        const char* erro;
    };
    // One case names a real table with one good and one missing column, the other a missing table;
    // in both the message is a fixed Portuguese prefix followed by SQLite's own text.
    for (const Caso& caso : {Caso{"TB_ITENS", "NAO_EXISTE", "no such column: NAO_EXISTE"},
                             Caso{"TB_NENHUMA", "CODIGO", "no such table: TB_NENHUMA"}}) {
        SCOPED_TRACE(caso.coluna);
        Mensagens.clear();
        const auto antes = test::DescreveBanco(*m_conexao);
        // BEGIN before the call shows the failure leaves the transaction open; after COMMIT the
        // schema still equals the copy taken before, so nothing was half applied.
        m_conexao->Executa("BEGIN");
        EXPECT_FALSE(
            AlteraTamanhoCampos(*m_conexao, caso.tabela, {{"CODIGO", 20}, {caso.coluna, 20}}, m_informa));
        EXPECT_EQ(Mensagens,
                  std::vector<std::string>{std::string("A tabela ou campos não existe no banco de dados ") +
                                           caso.erro});
        EXPECT_TRUE(m_conexao->EmTransacao()) << "nada foi confirmado";
        m_conexao->Executa("COMMIT");
        EXPECT_EQ(test::DescreveBanco(*m_conexao), antes);
    }
}

// Blanks inside and around the parentheses are dropped. With width 0 the written width stays,
// leading zeros included. A type without parentheses, or an empty one, comes back as given.
TEST(TipoComLarguraTest, EscreveOTipoSemEspacoEComALarguraPedida) {
    EXPECT_EQ(TipoComLargura("VARCHAR (15)", 20), "VARCHAR(20)");
    EXPECT_EQ(TipoComLargura("VARCHAR ( 10 )", 0), "VARCHAR(10)");
    EXPECT_EQ(TipoComLargura("VARCHAR(08)", 0), "VARCHAR(08)");
    EXPECT_EQ(TipoComLargura("REAL", 0), "REAL");
    EXPECT_EQ(TipoComLargura("", 0), "");
}

} // namespace
} // namespace sisrep
