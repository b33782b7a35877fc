/*
 * Tests GravaTabelaRecebida, which writes a table received from the server into a local table
 * through a list of mappings, each with a local column, a received column and an optional
 * converter. The fixture creates TB_MARCAS with one old row, "VELHO", and a received qrMarcas
 * whose three rows hold accented text longer than the column, an empty string, null values and
 * over-long text. The tests cover clearing with the counter reset, a filter and a converter under
 * the caller's transaction, a mapped column missing from the response, and empty input.
 */
#include "server/GravaTabelaRecebida.h"
#include "common/Erro.h"
#include "common/Progresso.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

struct ProgressoContado : Progresso {
    // Records each (position, maximum) pair so the test can compare the whole sequence of progress
    // calls.
    void Gauge(long long posicao, long long maximo) override { passos.emplace_back(posicao, maximo); }
    std::vector<std::pair<long long, long long>> passos;
};

class GravaTabelaRecebidaTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_conexao.Executa(
            "CREATE TABLE TB_MARCAS (ID INTEGER PRIMARY KEY AUTOINCREMENT, FORNECEDOR VARCHAR(5), "
            "IMAGEM VARCHAR(50), VALOR NUMERIC(15,2), OBS TEXT)");
        // The old row shows whether a write clears the table first.
        m_conexao.Executa("INSERT INTO TB_MARCAS (FORNECEDOR) VALUES ('VELHO')");
        m_recebida.AdicionaCampo("FORNECEDOR", TipoCampo::Texto)
            .AdicionaCampo("IMAGEM", TipoCampo::Texto)
            .AdicionaCampo("PRECO", TipoCampo::Real);
        // Seven accented characters, more than VARCHAR(5) holds, plus an empty string that must be
        // written as NULL.
        m_recebida.AdicionaLinha({std::string("ÁÉÍÓÚÇÃ"), std::string(""), 1.25});
        // std::monostate is a null value; this row is also the one the filter test drops.
        m_recebida.AdicionaLinha({std::string("EXCLUIR"), std::monostate{}, 2.0});
        m_recebida.AdicionaLinha({std::string("AB"), std::string("x.png"), std::monostate{}});
    }

    const std::vector<MapeamentoCampo> m_mapeamento = {
        {"FORNECEDOR", "FORNECEDOR", {}},
        {"IMAGEM", "IMAGEM", {}},
        {"VALOR", "PRECO", {}},
    };
    test::PastaTemporaria m_pasta;
    Conexao m_conexao{m_pasta.Arquivo("DADOS.FRM"), true};
    Tabela m_recebida{"qrMarcas"};
};

TEST_F(GravaTabelaRecebidaTest, CortaTextoNaLarguraEGravaNulosComoNulo) {
    ProgressoContado progresso;
    Transacao transacao(m_conexao);
    const auto gravadas = GravaTabelaRecebida(m_conexao, m_recebida, "TB_MARCAS", m_mapeamento,
                                              {LimpezaTabela::ApagarZerandoSequencia, {}}, &progresso);
    transacao.Confirma();
    EXPECT_EQ(gravadas, 3u);
    EXPECT_EQ(m_conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_MARCAS WHERE FORNECEDOR = 'VELHO'"), 0);
    // The counter went back to 0, so the new rows are numbered from 1 again.
    EXPECT_EQ(m_conexao.ConsultaInteiro("SELECT MIN(ID) FROM TB_MARCAS"), 1);
    auto consulta = m_conexao.Prepara("SELECT FORNECEDOR, IMAGEM, VALOR, OBS FROM TB_MARCAS ORDER BY ID");
    ASSERT_TRUE(consulta.Proxima());
    EXPECT_EQ(consulta.TextoColuna(0), "ÁÉÍÓÚ"); // five characters, not five bytes
    EXPECT_TRUE(consulta.Nula(1));               // empty text is NULL
    EXPECT_DOUBLE_EQ(consulta.RealColuna(2), 1.25);
    EXPECT_TRUE(consulta.Nula(3)); // not mapped
    ASSERT_TRUE(consulta.Proxima());
    EXPECT_EQ(consulta.TextoColuna(0), "EXCLU");
    ASSERT_TRUE(consulta.Proxima());
    EXPECT_TRUE(consulta.Nula(2));
    // One progress step per written row, from 1 to the total of 3.
    EXPECT_EQ(progresso.passos, (std::vector<std::pair<long long, long long>>{{1, 3}, {2, 3}, {3, 3}}));
}

TEST_F(GravaTabelaRecebidaTest, FiltroConversaoETransacaoDoChamador) {
    auto mapeamento = m_mapeamento;
    // The converter replaces the received IMAGEM with a value built from the same row, so the row
    // "AB" is written as "img-AB".
    mapeamento[1].converte = [](const Tabela& t, std::size_t l) -> ValorCampo {
        return "img-" + t.Texto(l, "FORNECEDOR");
    };
    OpcoesGravacao opcoes;
    opcoes.limpeza = LimpezaTabela::Nenhuma;
    // The filter drops the row whose supplier is "EXCLUIR", leaving 2 of the 3 rows.
    opcoes.filtro = [](const Tabela& t, std::size_t l) { return t.Texto(l, "FORNECEDOR") != "EXCLUIR"; };
    {
        Transacao transacao(m_conexao);
        EXPECT_EQ(GravaTabelaRecebida(m_conexao, m_recebida, "TB_MARCAS", mapeamento, opcoes), 2u);
        EXPECT_EQ(m_conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_MARCAS WHERE IMAGEM = 'img-AB'"), 1);
        // not confirmed: the caller's rollback takes the rows away again
    }
    // Only the old row is left: Nenhuma did not clear it, and the rolled-back transaction took the
    // two new rows away.
    EXPECT_EQ(m_conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_MARCAS"), 1);
}

TEST_F(GravaTabelaRecebidaTest, RespostaSemUmaColunaMapeadaFalhaSemTocarNaTabela) {
    // Writing NULLs in place of a column the server left out would wipe, say, every price.
    auto mapeamento = m_mapeamento;
    mapeamento.push_back({"OBS", "NAO_EXISTE_NO_SERVIDOR", {}});
    try {
        GravaTabelaRecebida(m_conexao, m_recebida, "TB_MARCAS", mapeamento);
        ADD_FAILURE() << "a coluna ausente deveria falhar a gravação";
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(),
                     "A coluna NAO_EXISTE_NO_SERVIDOR não veio na tabela qrMarcas recebida do servidor.");
    }
    // The old row is still there, so the missing column is found before the table is cleared or
    // written.
    EXPECT_EQ(m_conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_MARCAS WHERE FORNECEDOR = 'VELHO'"), 1);
}

TEST_F(GravaTabelaRecebidaTest, TabelaVaziaSoApagaEColunaLocalDesconhecidaEErro) {
    Tabela vazia("qrMarcas");
    vazia.AdicionaCampo("FORNECEDOR", TipoCampo::Texto)
        .AdicionaCampo("IMAGEM", TipoCampo::Texto)
        .AdicionaCampo("PRECO", TipoCampo::Real);
    // With the default options an empty table still clears the local one, leaving 0 rows.
    EXPECT_EQ(GravaTabelaRecebida(m_conexao, vazia, "TB_MARCAS", m_mapeamento), 0u);
    EXPECT_EQ(m_conexao.ConsultaInteiro("SELECT COUNT(*) FROM TB_MARCAS"), 0);
    // A local column that does not exist and a local table that does not exist both throw
    // ErroSisrep.
    EXPECT_THROW(GravaTabelaRecebida(m_conexao, vazia, "TB_MARCAS", {{"NAO_EXISTE", "X", {}}}), ErroSisrep);
    EXPECT_THROW(GravaTabelaRecebida(m_conexao, vazia, "TB_NAO_EXISTE", m_mapeamento), ErroSisrep);
}

} // namespace
} // namespace sisrep
