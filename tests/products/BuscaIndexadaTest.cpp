/*
 * Checks that product searches narrowed through the search indexes return, row for row and in the
 * same order, what the literal conditions return. One database of 12000 generated products with
 * indexes is built once for the suite. Changes a test makes to it, such as deletions, a dropped
 * trigger or a reload, are seen by the tests that run after it. Buscas lists filter combinations,
 * each marked with whether the index can narrow it, and ComparaTodas runs every one in both modes.
 * Other tests cover indexes kept up to date by triggers and pending queues, bulk reloads,
 * block-wise delivery with prices, cancellation inside SQLite and the trigram query text.
 */
#include "BancoProdutos.h"

#include "database/ErroBanco.h"
#include "database/InterrupcaoConsulta.h"
#include "products/CondicaoProdutos.h"
#include "products/ConsultaProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "products/PrecoLiquido.h"
#include "products/TextoConsultaProdutos.h"
#include "support/GeradorProdutos.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace sisrep {
namespace {

using Chave = std::tuple<std::int64_t, std::string, double>;

// Reduces a result to id, client code and promotion for each row, in result order, so that
// comparisons catch both missing rows and a different order.
std::vector<Chave> Chaves(const ResultadoPesquisaProdutos& r) {
    std::vector<Chave> chaves;
    for (const LinhaProduto& l : r.Linhas)
        chaves.emplace_back(l.IDPRODUTO, l.CODPRODCLIN, l.PROMOCAO);
    return chaves;
}

struct Busca {
    const char* nome;
    FiltroProdutos filtro;
    bool usaIndice; // the index can narrow this search
};

// Lets a captureless lambda set fields on a default filter, so that each table entry is a single
// expression.
FiltroProdutos F(void (*ajusta)(FiltroProdutos&)) {
    FiltroProdutos f;
    ajusta(f);
    return f;
}

const std::vector<Busca>& Buscas() {
    // Built once on first use and shared by every test. The entries marked false have no run of
    // three characters to index: "AR KA" has only two-letter words, and "1-2" becomes "12" once
    // punctuation is removed.
    static const std::vector<Busca> buscas = {
        {"duas palavras", F([](FiltroProdutos& f) { f.Descricao = "FILTRO AR"; }), true},
        {"palavras com parênteses", F([](FiltroProdutos& f) { f.Descricao = "FILTRO (AR)"; }), true},
        {"minúsculas e aspas", F([](FiltroProdutos& f) { f.Descricao = "bomba d'agua"; }), true},
        {"minúsculas no cadastro", F([](FiltroProdutos& f) { f.Descricao = "MANGUEIRA SUP"; }), true},
        {"curinga do usuário", F([](FiltroProdutos& f) { f.Descricao = "%GOL%16V%"; }), true},
        {"sublinhado é curinga", F([](FiltroProdutos& f) { f.Descricao = "PAST_LHA"; }), true},
        {"dois brancos seguidos", F([](FiltroProdutos& f) { f.Descricao = "RADIADOR  GOL"; }), true},
        {"ano com barra", F([](FiltroProdutos& f) { f.Descricao = "2010/2015"; }), true},
        {"palavras curtas", F([](FiltroProdutos& f) { f.Descricao = "AR KA"; }), false},
        {"montadora acentuada", F([](FiltroProdutos& f) { f.Montadora = "CITROËN"; }), true},
        {"montadora e motor", F([](FiltroProdutos& f) { f.Montadora = "vw 1.6 16V"; }), true},
        {"código", F([](FiltroProdutos& f) { f.Codigo = "0042"; }), true},
        {"código do cliente", F([](FiltroProdutos& f) {
             f.Codigo = "CLI-0";
             f.CodCliente = "123";
         }),
         true},
        {"referência pontuada", F([](FiltroProdutos& f) { f.Original = "12.34"; }), true},
        {"referência com letras", F([](FiltroProdutos& f) { f.Original = "ab 77"; }), true},
        {"referência curta", F([](FiltroProdutos& f) { f.Original = "1-2"; }), false},
        {"código do fornecedor", F([](FiltroProdutos& f) { f.IdFornecedor = "1.23"; }), true},
        {"código do fornecedor com barra", F([](FiltroProdutos& f) { f.IdFornecedor = "9/87"; }), true},
        {"fornecedor e código", F([](FiltroProdutos& f) {
             f.Fornecedor = "BOSCH";
             f.IdFornecedor = "1 23";
         }),
         true},
        {"código do concorrente", F([](FiltroProdutos& f) { f.CodConversao = "45-6"; }), true},
        {"concorrente e código", F([](FiltroProdutos& f) {
             f.Conversao = "O'REILLY";
             f.CodConversao = "AB1";
         }),
         true},
        {"descrição e caixas", F([](FiltroProdutos& f) {
             f.Descricao = "FILTRO";
             f.Disponivel = true;
             f.IgnorarForaLinha = true;
         }),
         true},
        {"referência e descrição e datas", F([](FiltroProdutos& f) {
             f.Original = "12";
             f.Descricao = "FREIO";
             f.DataFim = "31/12/2030";
         }),
         true},
        {"negociado do cliente", F([](FiltroProdutos& f) {
             f.Descricao = "PASTILHA";
             f.CodCliente = "123";
             f.UF = "MG";
         }),
         true},
    };
    return buscas;
}

class BuscaIndexadaTest : public ::testing::Test {
protected:
    // The database lives on the heap for the whole suite and is deleted in TearDownTestSuite. The
    // indexes are created only after the catalogue is filled, so the first test searches fully
    // indexed data.
    static void SetUpTestSuite() {
        s_banco = new test::BancoProdutos();
        test::OpcoesGerador opcoes;
        opcoes.produtos = 12000;
        test::GeraCatalogo(s_banco->Banco(), opcoes);
        CriaIndicesBuscaProdutos(s_banco->Banco());
    }
    static void TearDownTestSuite() {
        delete s_banco;
        s_banco = nullptr;
    }

    // Every search gives, row for row, what the literal conditions give.
    static void ComparaTodas(const char* etapa) {
        ConsultaProdutos consulta(s_banco->Banco(), ConfiguracaoPrecos{});
        int comLinhas = 0;
        for (const Busca& busca : Buscas()) {
            const auto literal = consulta.Pesquisa(busca.filtro, ModoCondicao::Literal);
            const auto indexada = consulta.Pesquisa(busca.filtro, ModoCondicao::Automatico);
            EXPECT_FALSE(literal.UsouIndices);
            EXPECT_EQ(indexada.UsouIndices, busca.usaIndice) << etapa << ": " << busca.nome;
            EXPECT_EQ(Chaves(indexada), Chaves(literal)) << etapa << ": " << busca.nome;
            comLinhas += literal.Linhas.empty() ? 0 : 1;
        }
        // The comparison means something only when the searches find rows.
        EXPECT_GE(comLinhas, static_cast<int>(Buscas().size()) - 2) << etapa;
    }

    static test::BancoProdutos* s_banco;
};

test::BancoProdutos* BuscaIndexadaTest::s_banco = nullptr;

TEST_F(BuscaIndexadaTest, MesmasLinhasQueAsCondicoesLiterais) {
    // Index creation in SetUpTestSuite must leave the search objects reported as active.
    ASSERT_TRUE(IndicesBuscaProdutosAtivos(s_banco->Banco()));
    ComparaTodas("carga inicial");
}

TEST_F(BuscaIndexadaTest, GatilhosMantemOsIndicesAposAlteracoes) {
    Conexao& c = s_banco->Banco();
    // Rows written after the indexes exist, changed in place, deleted, and a table emptied and refilled,
    // as the synchronisation does.
    c.Executa(
        "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, APLICACAO, ORIGINAL, IDFORNECEDOR, LIBERADO, ESTOQUE, "
        "PRECO) VALUES ('NOVO1', 'FILTRO DE AR ESPORTIVO', 'GOL', '12.34X', '12345', 'S', 3, 10)");
    // Changes the first 40 products in place and then deletes every product whose id is a multiple
    // of 9, so updates and deletions both reach the triggers.
    c.Executa("UPDATE TB_PRODUTO SET APLICACAO = 'RADIADOR GOL 2010/2015 1.6 16V', ORIGINAL = 'ab-77' WHERE "
              "IDPRODUTO IN (SELECT IDPRODUTO FROM TB_PRODUTO ORDER BY IDPRODUTO LIMIT 40)");
    c.Executa("DELETE FROM TB_PRODUTO WHERE IDPRODUTO % 9 = 0");
    c.Executa("DELETE FROM TB_FORNECEDOR_PRODUTO WHERE rowid % 5 = 0");
    c.Executa("UPDATE TB_FORNECEDOR_PRODUTO SET CODIGOFORNECEDOR = '9/87-1' WHERE rowid % 7 = 0");
    // Emptying and refilling TB_CODIGO_ORIGINAL reproduces the synchronisation's full replacement
    // of a table.
    c.Executa("DELETE FROM TB_CODIGO_ORIGINAL");
    c.Executa("INSERT INTO TB_CODIGO_ORIGINAL (CODIGO, ORIGINAL) SELECT CODIGO, 'X-12.34' FROM TB_PRODUTO "
              "WHERE IDPRODUTO % 11 = 0");
    c.Executa("INSERT INTO TB_ITENS_CONCORRENTES (CODIGOCONCORRENTE, CODIGOPRODUTO, CODIGO_PRO_CONCORRENTE) "
              "SELECT 4, CODIGO, 'AB1-45-6' FROM TB_PRODUTO WHERE IDPRODUTO % 13 = 0");
    ASSERT_TRUE(IndicesBuscaProdutosAtivos(c));
    // Rows changed after indexing wait in BUSCA_PRODUTO_PENDENTE. The comparison that follows must
    // still match the literal rows while they are pending.
    EXPECT_GT(c.ConsultaInteiro("SELECT COUNT(*) FROM BUSCA_PRODUTO_PENDENTE"), 0);
    ComparaTodas("após alterações");

    // Running creation again on indexes that already exist indexes the pending rows and empties
    // both queues.
    CriaIndicesBuscaProdutos(c);
    EXPECT_EQ(c.ConsultaInteiro("SELECT COUNT(*) FROM BUSCA_PRODUTO_PENDENTE"), 0);
    EXPECT_EQ(c.ConsultaInteiro("SELECT COUNT(*) FROM BUSCA_FORNECEDOR_PRODUTO_PENDENTE"), 0);
    ComparaTodas("após indexar as pendentes");

    // VACUUM may renumber the rowids of the tables without a key.
    c.Executa("VACUUM");
    ComparaTodas("após VACUUM");

    // A full rebuild must give the same rows as the incremental upkeep did.
    ReconstroiIndicesBuscaProdutos(c);
    ComparaTodas("após reconstrução");
}

TEST_F(BuscaIndexadaTest, SemOsObjetosVoltaAsCondicoesLiterais) {
    Conexao& c = s_banco->Banco();
    // Dropping a single trigger is enough for the indexes to be reported as inactive.
    c.Executa("DROP TRIGGER BUSCA_TB_FORNECEDOR_PRODUTO_INS");
    EXPECT_FALSE(IndicesBuscaProdutosAtivos(c));
    // Written while the index is incomplete: the search must not trust it.
    c.Executa(
        "INSERT INTO TB_FORNECEDOR_PRODUTO (FORNECEDOR, CODIGOFORNECEDOR, CODIGOPRODUTO) SELECT 'NOVO', "
        "'777.888', CODIGO FROM TB_PRODUTO WHERE IDPRODUTO % 17 = 0");
    ConsultaProdutos consulta(c, ConfiguracaoPrecos{});
    FiltroProdutos filtro;
    // Written without punctuation, the code still finds the rows stored as '777.888', because the
    // code comparison removes ".,/- ".
    filtro.IdFornecedor = "777888";
    // The default mode falls back to the literal condition because the indexes are reported
    // inactive.
    const auto resultado = consulta.Pesquisa(filtro);
    EXPECT_FALSE(resultado.UsouIndices);
    EXPECT_GT(resultado.Linhas.size(), 0u);

    // Creation restores the trigger and indexes the rows written in the meantime, so the indexed
    // result equals the literal one.
    CriaIndicesBuscaProdutos(c);
    ASSERT_TRUE(IndicesBuscaProdutosAtivos(c));
    const auto reconstruido = consulta.Pesquisa(filtro);
    EXPECT_TRUE(reconstruido.UsouIndices);
    EXPECT_EQ(Chaves(reconstruido), Chaves(resultado));

    RemoveIndicesBuscaProdutos(c);
    EXPECT_FALSE(IndicesBuscaProdutosAtivos(c));
    // Removal leaves no schema object whose name contains BUSCA; the creation after it must
    // rebuild everything from scratch.
    EXPECT_EQ(c.ConsultaInteiro("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE '%BUSCA%'"), 0);
    CriaIndicesBuscaProdutos(c);
    ComparaTodas("recriados");
}

// A table rewritten whole with its triggers off, as the synchronisation's full loads do: the rows that
// came back unchanged under the same key are not queued again, the changed ones are, and every search
// still gives the literal rows.
TEST_F(BuscaIndexadaTest, RecargaEmMassaEnfileiraSoOQueMudou) {
    Conexao& c = s_banco->Banco();
    // Starting from fully indexed data with empty queues makes the pending counts below measure
    // only this reload.
    CriaIndicesBuscaProdutos(c);
    {
        Transacao transacao(c);
        // The copies keep each table's content, except that every product whose id is a multiple
        // of 50 gets a new description and every 400th supplier row gets a new code.
        c.Executa("CREATE TEMP TABLE P AS SELECT * FROM TB_PRODUTO ORDER BY IDPRODUTO");
        c.Executa("UPDATE temp.P SET DESCRICAO = 'PASTILHA GOL TROCADA' WHERE IDPRODUTO % 50 = 0");
        c.Executa("CREATE TEMP TABLE F AS SELECT * FROM TB_FORNECEDOR_PRODUTO ORDER BY CODIGOFORNECEDOR");
        c.Executa("UPDATE temp.F SET CODIGOFORNECEDOR = '777.999' WHERE rowid % 400 = 0");
        // While these objects live, the triggers are off, so the DELETE and INSERT below queue
        // nothing by themselves. Conclui is called inside the transaction, before Confirma.
        RecargaIndicesBusca produtos(c, "TB_PRODUTO");
        RecargaIndicesBusca fornecedores(c, "TB_FORNECEDOR_PRODUTO");
        EXPECT_FALSE(IndicesBuscaProdutosAtivos(c)) << "os gatilhos saem durante a recarga";
        c.Executa("DELETE FROM TB_PRODUTO");
        c.Executa("INSERT INTO TB_PRODUTO SELECT * FROM temp.P");
        c.Executa("DELETE FROM TB_FORNECEDOR_PRODUTO");
        c.Executa("INSERT INTO TB_FORNECEDOR_PRODUTO SELECT * FROM temp.F");
        produtos.Conclui();
        fornecedores.Conclui();
        transacao.Confirma();
    }
    ASSERT_TRUE(IndicesBuscaProdutosAtivos(c));
    // Only the products whose description changed are queued, not every row that was deleted and
    // reinserted.
    EXPECT_EQ(c.ConsultaInteiro("SELECT COUNT(*) FROM BUSCA_PRODUTO_PENDENTE"),
              c.ConsultaInteiro("SELECT COUNT(*) FROM temp.P WHERE IDPRODUTO % 50 = 0"));
    // The supplier queue is keyed by product, so its distinct keys equal the distinct products
    // that received the new supplier code.
    EXPECT_EQ(c.ConsultaInteiro("SELECT COUNT(DISTINCT CHAVE) FROM BUSCA_FORNECEDOR_PRODUTO_PENDENTE"),
              c.ConsultaInteiro("SELECT COUNT(DISTINCT CODIGOPRODUTO) FROM temp.F WHERE CODIGOFORNECEDOR = "
                                "'777.999'"));
    ComparaTodas("após a recarga em massa");
    ConsultaProdutos consulta(c, ConfiguracaoPrecos{});
    FiltroProdutos filtro;
    filtro.IdFornecedor = "777999";
    // The new code is found while it is still only pending, before the reload is indexed.
    EXPECT_GT(consulta.Pesquisa(filtro).Linhas.size(), 0u);
    CriaIndicesBuscaProdutos(c);
    ComparaTodas("após indexar a recarga");
    // The temporary tables are dropped so the connection is left as it was for the tests that
    // follow.
    c.Executa("DROP TABLE temp.P");
    c.Executa("DROP TABLE temp.F");
}

// The blocks a search hands over, priced on the way, are row for row and price for price what the
// stored query gives sorted whole and priced afterwards: through the indexes and literally, sorted
// whole or walking the code index.
TEST_F(BuscaIndexadaTest, BlocosComOsPrecosDaConsultaInteira) {
    Conexao& c = s_banco->Banco();
    ConsultaProdutos consulta(c, ConfiguracaoPrecos{});
    // The profile's state and discount change the computed prices, so the comparison covers more
    // than the default pricing.
    consulta.Perfil().UF = "MG";
    consulta.Perfil().DescontoManga = 2;
    using Precificada = std::tuple<std::int64_t, std::string, double, double, double, double, std::string>;
    const auto precificada = [](const LinhaProduto& l) {
        return Precificada(l.IDPRODUTO, l.CODPRODCLIN, l.Liquido, l.LiquidoPromocao, l.ValorST, l.LiquidoST,
                           l.InfEstoque);
    };
    int comLinhas = 0;
    int comST = 0;
    for (const Busca& busca : Buscas()) {
        FiltroProdutos filtro = busca.filtro;
        filtro.UF = "MG";
        std::vector<Precificada> antes;
        // The reference rows come from the stored query text with the literal condition, read
        // whole and priced one by one afterwards.
        for (LinhaProduto& linha :
             ConsultaProdutos::LeLinhas(c, TextoQrProdutos(CondicaoProdutos(filtro).Literal()),
                                        ConsultaProdutos::ParametrosDoFiltro(filtro))) {
            CalculaPrecosCatalogo(linha, consulta.Perfil(), consulta.Configuracao());
            antes.push_back(precificada(linha));
            comST += linha.ValorST > 0 ? 1 : 0;
        }
        // Sorted whole (a budget never spent) and walking the code index (none at all).
        for (const long passos : {1L << 40, 0L})
            for (const ModoCondicao modo : {ModoCondicao::Automatico, ModoCondicao::Literal}) {
                std::vector<Precificada> blocos;
                std::vector<std::size_t> tamanhos;
                const auto resultado = consulta.PesquisaEmBlocos(
                    filtro,
                    [&](std::vector<LinhaProduto> bloco) {
                        tamanhos.push_back(bloco.size());
                        for (const LinhaProduto& linha : bloco)
                            blocos.push_back(precificada(linha));
                    },
                    Progresso(), modo, BlocosPesquisa{3, 7, passos});
                EXPECT_EQ(blocos, antes) << busca.nome << " " << passos;
                // LinhasMostradas must count every row delivered across all blocks.
                EXPECT_EQ(resultado.LinhasMostradas, antes.size()) << busca.nome;
                for (std::size_t i = 0; i < tamanhos.size(); ++i)
                    EXPECT_LE(tamanhos[i], i == 0 ? 3u : 7u) << busca.nome;
            }
        // Only searches that return more than 10 rows count toward the threshold below.
        comLinhas += antes.size() > 10 ? 1 : 0;
    }
    // The comparison means something only over many rows, some of them with ST.
    EXPECT_GE(comLinhas, 10);
    EXPECT_GT(comST, 100);
}

// Cancelled after its first block, a broad search stops inside SQLite: nothing more is handed over.
TEST_F(BuscaIndexadaTest, CanceladaParaDentroDaConsulta) {
    // Reports cancellation only after the callback has set the flag, which happens when the first
    // block arrives.
    struct Cancelamento : Progresso {
        bool cancelado = false;
        bool Cancelado() const override { return cancelado; }
    } cancelamento;
    ConsultaProdutos consulta(s_banco->Banco(), ConfiguracaoPrecos{});
    FiltroProdutos filtro;
    filtro.Descricao = "FILTRO";
    ASSERT_GT(consulta.Pesquisa(filtro).Linhas.size(), 600u);
    int blocos = 0;
    try {
        consulta.PesquisaEmBlocos(
            filtro,
            [&](std::vector<LinhaProduto>) {
                ++blocos;
                cancelamento.cancelado = true;
            },
            cancelamento, ModoCondicao::Automatico, BlocosPesquisa{3, 500});
        ADD_FAILURE() << "a pesquisa cancelada chegou ao fim";
    } catch (const ErroBanco& erro) {
        // A stop inside SQLite surfaces as an ErroBanco that ConsultaInterrompida recognises.
        EXPECT_TRUE(ConsultaInterrompida(erro)) << erro.what();
    }
    EXPECT_EQ(blocos, 1);
    // The connection is left as it was: the next search runs to its end.
    EXPECT_GT(consulta.Pesquisa(filtro).Linhas.size(), 600u);
}

// Each run of text between the wildcards "%" and "_" gives its three-character windows, quoted and
// joined by AND, and a run shorter than three gives nothing. "%ABCD%" yields "ABC" and "BCD";
// "%AB_CDE%" keeps only "CDE"; a quote inside a run is doubled. Accented letters count as single
// characters, so "ÇÃO" is one window.
TEST(ConsultaTrigramas, TrechosEntreCuringasComTresCaracteres) {
    EXPECT_EQ(ConsultaTrigramas({"%AB%"}), "");
    EXPECT_EQ(ConsultaTrigramas({"%ABCD%"}), "\"ABC\" AND \"BCD\"");
    EXPECT_EQ(ConsultaTrigramas({"%AB_CDE%", "%\"XY%"}), "\"\"\"XY\" AND \"CDE\"");
    EXPECT_EQ(ConsultaTrigramas({"%ÇÃO%"}), "\"ÇÃO\"");
}

} // namespace
} // namespace sisrep
