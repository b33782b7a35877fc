/*
 * Checks that the product load and the reloads of the other tables leave the database exactly as
 * their literal statements would, and that a failure inside either one undoes everything. Each
 * product test turns a reply from the test server into a Tabela. It feeds that Tabela in small
 * blocks to GravacaoProdutos inside one Transacao, which is confirmed only after Fim. It then
 * compares TB_PRODUTO, sqlite_sequence and sqlite_master between a literal database and a fast
 * one. The RecargaTabela tests do the same with generated replies on a local TB_RECARGA, and check
 * which table schemas let Compara() choose the comparing path.
 */
#include "SincronizacaoDeTeste.h"
#include "common/Erro.h"
#include "products/ConsultaProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "sync/ImportaProdutos.h"
#include "sync/PassosSincronizacao.h"

#include <gtest/gtest.h>

#include <memory>

namespace sisrep {
namespace {

// The catalogue of the reference server, plus the awkward rows a real reply may hold.
Tabela CatalogoComCasosDificeis(test::ServidorDeTeste& servidor, int copias = 1) {
    ConexaoRest rest;
    servidor.Prepara(rest);
    TSMClient cliente(rest);
    std::string inicio;
    // The initial product request against the prepared server gives the reply whose first table
    // supplies every row and field copied below.
    const auto lista = cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio);
    const Tabela& original = ListaRecebida(lista, 1).TabelaNaPosicao(0);
    // The table is rebuilt from empty with the same fields, so rows can be altered and placed in a
    // chosen order: suffixed copies first, then the originals, then the awkward extra rows.
    Tabela tabela(original.Nome());
    for (std::size_t c = 0; c < original.Campos(); ++c)
        tabela.AdicionaCampo(original.Campo(c).nome, original.Campo(c).tipo, original.Campo(c).tamanho);
    const auto copia = [&](std::size_t linha) {
        std::vector<ValorCampo> valores;
        for (std::size_t c = 0; c < original.Campos(); ++c)
            valores.push_back(original.Valor(linha, c));
        return valores;
    };
    const auto define = [&](std::vector<ValorCampo>& valores, const char* campo, ValorCampo valor) {
        valores[original.IndiceCampo(campo)] = std::move(valor);
    };
    // With copias = 70, each original row appears 69 more times with its code suffixed ("X-1" …
    // "X-69"), so 300 rows become 20 700 copies ahead of the originals.
    for (int vez = 1; vez < copias; ++vez) // more rows under other codes: a large reply
        for (std::size_t l = 0; l < original.Linhas(); ++l) {
            auto valores = copia(l);
            define(valores, "PR_CODPRO", fmt::format("{}-{}", original.Texto(l, "PR_CODPRO"), vez));
            tabela.AdicionaLinha(valores);
        }
    for (std::size_t l = 0; l < original.Linhas(); ++l) {
        auto valores = copia(l);
        // The test expects this row stored as PAGINA '0007', APLICACAO '' and DESCRICAO 'DISCO
        // FREIO'.
        if (l == 1) {
            define(valores, "PR_PAGCAT", std::string("pg 7"));
            define(valores, "PR_APLICACAO", ValorCampo());
            define(valores, "PR_DESCRI2", std::string("DISCO<<CSQ>>FREIO\r"));
        }
        // A null quantity must load the same way in both modes; only the table comparison checks
        // it.
        if (l == 2)
            define(valores, "PR_QTDPRO1", ValorCampo());
        tabela.AdicionaLinha(valores);
    }
    // This row repeats row 0's code after all the originals. The count check expects one row fewer
    // for that code, and a single row with this later description.
    auto repetido = copia(0);
    define(repetido, "PR_DESCRI2", std::string("REPETIDO: FICA ESTA"));
    tabela.AdicionaLinha(repetido);
    // A copy of row 3 whose description is "EXCLUIR" padded with spaces; the count check expects
    // this row not to be stored.
    auto excluido = copia(3);
    define(excluido, "PR_DESCRI", std::string(" EXCLUIR "));
    tabela.AdicionaLinha(excluido);
    // Added twice. Two rows with a null code are not treated as repeats of each other, and the
    // test expects exactly two NULL codes.
    auto semCodigo = copia(4);
    define(semCodigo, "PR_CODPRO", ValorCampo());
    tabela.AdicionaLinha(semCodigo);
    tabela.AdicionaLinha(semCodigo);
    return tabela;
}

// The product step's writes, the reply arriving in blocks of 7 rows (repeated codes fall in other
// blocks than their first row).
void Carga(Conexao& banco, const Tabela& produtos, CargaProdutos carga) {
    // Everything runs in one transaction. An exception from any call below skips Confirma, and
    // ErroNoMeioDaCargaRapidaDesfazTudo expects the table unchanged in that case.
    Transacao transacao(banco);
    GravacaoProdutos gravacao(banco, carga, nullptr);
    gravacao.Prepara();
    // Inicio receives the whole reply and its row count before any block arrives.
    gravacao.Inicio(produtos, produtos.Linhas());
    constexpr std::size_t kBloco = 7;
    // For the 304 rows of one catalogue copy, blocks start at 0, 7, …, 301, and the last block
    // holds 3 rows. The repeated row 0 therefore lands in a different block from the first row
    // with that code.
    for (std::size_t inicio = 0; inicio < produtos.Linhas(); inicio += kBloco) {
        Tabela bloco = produtos.MesmasColunas();
        for (std::size_t l = inicio; l < std::min(produtos.Linhas(), inicio + kBloco); ++l) {
            std::vector<ValorCampo> valores;
            for (std::size_t c = 0; c < produtos.Campos(); ++c)
                valores.push_back(produtos.Valor(l, c));
            bloco.AdicionaLinha(valores);
        }
        // The start offset tells the writer where the block sits in the whole reply.
        gravacao.Bloco(std::move(bloco), inicio);
    }
    gravacao.Fim();
    transacao.Confirma();
}

void CargaCompleta(Conexao& banco, const Tabela& produtos, bool literal) {
    Carga(banco, produtos, literal ? CargaProdutos::CompletaLiteral : CargaProdutos::Completa);
}

// The parameter is the copias count passed to CatalogoComCasosDificeis.
class CaminhoRapidoTest : public ::testing::TestWithParam<int> {};

TEST_P(CaminhoRapidoTest, DeixaAMesmaTabelaQueOsComandosLiterais) {
    test::ServidorDeTeste servidor(300);
    const Tabela produtos = CatalogoComCasosDificeis(servidor, GetParam());
    test::PastaTemporaria pastaLiteral, pastaRapida;
    // Two independent copies of the same database, one per mode, so both loads start from
    // identical content.
    Conexao literal(test::CopiaBancoAtual(pastaLiteral.Pasta()));
    Conexao rapida(test::CopiaBancoAtual(pastaRapida.Pasta()));
    // Both modes load the same catalogue, so any difference in the tables comes from the write
    // path alone.
    for (int vez = 0; vez < 2; ++vez) { // the second load replaces a catalogue already there
        CargaCompleta(literal, produtos, true);
        CargaCompleta(rapida, produtos, false);
    }
    const auto esperado = test::Conteudo(literal, "TB_PRODUTO");
    EXPECT_EQ(test::Conteudo(rapida, "TB_PRODUTO"), esperado);
    EXPECT_EQ(test::Conteudo(rapida, "sqlite_sequence"), test::Conteudo(literal, "sqlite_sequence"));
    // The reply has 304 rows for one copy, so 302 rows are expected.
    EXPECT_EQ(esperado.size(), produtos.Linhas() - 2) << "o repetido e o EXCLUIR não ficam";
    EXPECT_EQ(
        literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE DESCRICAO = 'REPETIDO: FICA ESTA'"),
        1);
    EXPECT_EQ(literal.ConsultaInteiro(
                  "SELECT COUNT(*) FROM TB_PRODUTO WHERE PAGINA = '0007' AND APLICACAO = '' AND "
                  "DESCRICAO = 'DISCO FREIO'"),
              1);
    EXPECT_EQ(literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE CODIGO IS NULL"), 2);
    // The schema rows must match as well, so any index the fast path sets aside during the load
    // has to come back with the same definition.
    EXPECT_EQ(test::Conteudo(rapida, "sqlite_master", {"rootpage"}),
              test::Conteudo(literal, "sqlite_master", {"rootpage"}));
}

// 300 rows, and 21 000 (enough for the indexes to be rebuilt after the insert).
INSTANTIATE_TEST_SUITE_P(CargaProdutos, CaminhoRapidoTest, ::testing::Values(1, 70));

// An incremental reply after a full load: changed and new products, a new code twice, "EXCLUIR" rows
// for old codes and for a code that came new earlier in the same reply (an "EXCLUIR" only deletes rows
// that were there before the load, since every delete of the batch runs before the inserts).
TEST(CargaProdutosTest, IncrementalDeixaAMesmaTabelaQueOsComandosLiterais) {
    test::ServidorDeTeste servidor(300);
    const Tabela catalogo = CatalogoComCasosDificeis(servidor);
    Tabela alteracoes = catalogo.MesmasColunas();
    // Copies catalogue row l into alteracoes. A null codigo or descricao keeps the original value;
    // a given descricao overwrites both description fields.
    const auto linha = [&](std::size_t l, const char* codigo, const char* descricao) {
        std::vector<ValorCampo> valores;
        for (std::size_t c = 0; c < catalogo.Campos(); ++c)
            valores.push_back(catalogo.Valor(l, c));
        if (codigo)
            valores[catalogo.IndiceCampo("PR_CODPRO")] = std::string(codigo);
        if (descricao) {
            valores[catalogo.IndiceCampo("PR_DESCRI")] = std::string(descricao);
            valores[catalogo.IndiceCampo("PR_DESCRI2")] = std::string(descricao);
        }
        alteracoes.AdicionaLinha(valores);
    };
    // Rows 10 to 39, which is the 30 rows the last check counts as ALTERADO.
    for (std::size_t l = 10; l < 40; ++l)
        linha(l, nullptr, "ALTERADO");
    linha(50, "NOVO-1", nullptr);
    linha(51, "NOVO-2", nullptr);
    // NOVO-1 arrives twice in the reply, and only the row with this later description is expected
    // to remain.
    linha(52, "NOVO-1", "NOVO REPETIDO");
    // NOVO-2 came new two rows earlier in this same reply. Its EXCLUIR does not remove it on the
    // first pass, so one NOVO-2 row is expected.
    linha(53, "NOVO-2", "EXCLUIR");
    linha(60, nullptr, "EXCLUIR");
    linha(70, nullptr, " EXCLUIR ");
    linha(80, "CODIGO-LONGO-DEMAIS-1", nullptr);

    test::PastaTemporaria pastaLiteral, pastaRapida;
    Conexao literal(test::CopiaBancoAtual(pastaLiteral.Pasta()));
    Conexao rapida(test::CopiaBancoAtual(pastaRapida.Pasta()));
    // Both databases get the same fast full load first, so only the incremental modes differ
    // between them.
    for (auto* banco : {&literal, &rapida})
        CargaCompleta(*banco, catalogo, false);
    // On the second pass NOVO-2 already exists before the load. Its EXCLUIR deletes it, the NOVO-2
    // insert puts it back, and the count stays 1.
    for (int vez = 0; vez < 2; ++vez) {
        Carga(literal, alteracoes, CargaProdutos::IncrementalLiteral);
        Carga(rapida, alteracoes, CargaProdutos::Incremental);
    }
    EXPECT_EQ(test::Conteudo(rapida, "TB_PRODUTO"), test::Conteudo(literal, "TB_PRODUTO"));
    EXPECT_EQ(test::Conteudo(rapida, "sqlite_sequence"), test::Conteudo(literal, "sqlite_sequence"));
    EXPECT_EQ(literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE CODIGO = 'NOVO-2'"), 1);
    EXPECT_EQ(literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE DESCRICAO = 'NOVO REPETIDO'"),
              1);
    EXPECT_EQ(literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE DESCRICAO = 'ALTERADO'"), 30);
}

// With the catalogue's search indexes in place, a full load in one pass queues only the products whose
// searched texts changed under their id, and the searches find the new texts.
TEST(CargaProdutosTest, CargaCompletaEnfileiraSoOsProdutosAlterados) {
    test::ServidorDeTeste servidor(300);
    const Tabela produtos = CatalogoComCasosDificeis(servidor);
    test::PastaTemporaria pasta;
    Conexao banco(test::CopiaBancoAtual(pasta.Pasta()));
    // The search indexes are created again before each load and before the search. The pending
    // queue is read after each load.
    CriaIndicesBuscaProdutos(banco);
    const auto pendentes = [&] {
        return banco.ConsultaInteiro("SELECT COUNT(*) FROM BUSCA_PRODUTO_PENDENTE");
    };
    CargaCompleta(banco, produtos, false);
    EXPECT_EQ(pendentes(), banco.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO")) << "todos são novos";
    CriaIndicesBuscaProdutos(banco);
    CargaCompleta(banco, produtos, false);
    // The same catalogue loaded again changes no searched text, so nothing is queued.
    EXPECT_EQ(pendentes(), 0) << "nada mudou";
    EXPECT_TRUE(IndicesBuscaProdutosAtivos(banco));

    Tabela alterada = produtos.MesmasColunas();
    for (std::size_t l = 0; l < produtos.Linhas(); ++l) {
        std::vector<ValorCampo> valores;
        for (std::size_t c = 0; c < produtos.Campos(); ++c)
            valores.push_back(produtos.Valor(l, c));
        // l % 40 == 5 holds for rows 5, 45, …, 285 among the 304. Rows 300 to 303 give remainders
        // 20 to 23, so exactly 8 rows change and 8 are expected queued and found.
        if (l % 40 == 5)
            valores[produtos.IndiceCampo("PR_DESCRI2")] = std::string("SENSOR XYZWK ALTERADO");
        alterada.AdicionaLinha(valores);
    }
    CriaIndicesBuscaProdutos(banco);
    CargaCompleta(banco, alterada, false);
    EXPECT_EQ(pendentes(), 8);
    CriaIndicesBuscaProdutos(banco);
    ConsultaProdutos consulta(banco, ConfiguracaoPrecos{});
    FiltroProdutos filtro;
    filtro.Descricao = "XYZWK";
    // The search must both go through the indexes and return exactly the changed rows.
    const auto encontrados = consulta.Pesquisa(filtro);
    EXPECT_TRUE(encontrados.UsouIndices);
    EXPECT_EQ(encontrados.Linhas.size(), 8u);
}

TEST(CargaProdutosTest, ErroNoMeioDaCargaRapidaDesfazTudo) {
    test::ServidorDeTeste servidor(300);
    const Tabela produtos = CatalogoComCasosDificeis(servidor);
    test::PastaTemporaria pasta;
    Conexao banco(test::CopiaBancoAtual(pasta.Pasta()));
    // The table already holds the catalogue, so the failing load would have replaced existing
    // rows.
    CargaCompleta(banco, produtos, false);
    const auto antes = test::Conteudo(banco, "TB_PRODUTO");
    // A trigger that refuses one row far into the table makes the insert fail midway.
    banco.Executa("CREATE TEMP TRIGGER RECUSA BEFORE INSERT ON TB_PRODUTO WHEN NEW.IDPRODUTO = 250 BEGIN "
                  "SELECT RAISE(ABORT, 'recusado'); END;");
    // A TEMP trigger belongs to this connection only, so it also applies to the load that runs
    // through it.
    EXPECT_THROW(CargaCompleta(banco, produtos, false), std::exception);
    EXPECT_EQ(test::Conteudo(banco, "TB_PRODUTO"), antes);
}

} // namespace
} // namespace sisrep

namespace sisrep {
namespace {

TEST(CargaProdutosTest, IndicesSuspensosVoltamIguaisOuComORollback) {
    test::PastaTemporaria pasta;
    Conexao banco(test::CopiaBancoAtual(pasta.Pasta()));
    const auto indices = [&] { return test::Conteudo(banco, "sqlite_master", {"rootpage"}); };
    const auto antes = indices();
    {
        Transacao transacao(banco);
        // With this threshold as the row count, the constructor removes the table's indexes, as
        // the count check below shows.
        IndicesSuspensos suspensos(banco, "TB_ULTIMASVENDAS", IndicesSuspensos::kLinhasParaSuspenderIndices);
        EXPECT_EQ(banco.ConsultaInteiro(
                      "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'TB_ULTIMASVENDAS' AND "
                      "type = 'index'"),
                  0);
        banco.Executa("INSERT INTO TB_ULTIMASVENDAS (CLIENTE, PRODUTO) VALUES ('000001', '100001')");
        // Recria comes before Confirma, so the recreated indexes are committed with the insert.
        suspensos.Recria();
        transacao.Confirma();
    }
    EXPECT_EQ(indices(), antes);
    {
        // No Confirma: leaving the scope must bring the removed indexes back through the rollback
        // alone.
        Transacao desfeita(banco);
        IndicesSuspensos suspensos(banco, "TB_ULTIMASVENDAS", IndicesSuspensos::kLinhasParaSuspenderIndices);
    }
    EXPECT_EQ(indices(), antes);
    // The indexes are expected kept here, so 10 rows stay below the threshold.
    IndicesSuspensos poucas(banco, "TB_ULTIMASVENDAS", 10);
    EXPECT_EQ(indices(), antes) << "poucas linhas: os índices ficam";
}

} // namespace
} // namespace sisrep

// The full reloads of the other tables (RecargaTabela): comparing the received rows with those in
// place must leave what the literal statements leave (every row deleted, every received row inserted).
namespace sisrep {
namespace {

// A reply of `n` rows; `variante` changes some of them.
Tabela RespostaRecarga(int n, int variante = 0) {
    Tabela tabela("qrRecarga");
    tabela.AdicionaCampo("NOME", TipoCampo::Texto)
        .AdicionaCampo("PRECO", TipoCampo::Real)
        .AdicionaCampo("QTDE", TipoCampo::Real)
        .AdicionaCampo("MES", TipoCampo::Inteiro)
        .AdicionaCampo("CODIGO", TipoCampo::Texto);
    for (int i = 0; i < n; ++i) {
        // k is the row's identity. Variante 2 gives i = 1 and i = 2 both k = 1, and row 1 becomes
        // "NOVA", so 41 rows hold the 40 originals plus one new row near the top. Variante 3 skips
        // k = 10, so 39 rows lack one from the middle.
        const int k = variante == 2 && i >= 2 ? i - 1 : (variante == 3 && i >= 10 ? i + 1 : i);
        std::vector<ValorCampo> linha{
            fmt::format("NOME-LONGO-{}", k % 13), // cut to the local column's 6 characters
            k % 11 == 4 ? ValorCampo() : ValorCampo(k * 1.1 + 0.1 * 0.2),
            k % 3 == 0 ? 2.5 : static_cast<double>(k % 7), // a whole number goes into INTEGER as one
            static_cast<std::int64_t>(k % 12 + 1),         // into a TEXT column: stored as text
            variante == 4 ? ValorCampo(fmt::format("00{}", k)) : ValorCampo(fmt::format("C{}", k % 5))};
        // Of these k, 3, 17 and 30 fall inside 40 rows and 2500 only inside 20 000. That gives the
        // 3 or 4 writes the test expects.
        if (variante == 1 && (k == 3 || k == 17 || k == 30 || k == 2500))
            linha[0] = std::string("MUDOU");
        if (variante == 2 && i == 1)
            linha[0] = std::string("NOVA");
        if (k == 8)
            linha[1] = std::numeric_limits<double>::quiet_NaN(); // stored as NULL
        if (k == 9)
            linha[4] = std::string(); // empty text is NULL
        tabela.AdicionaLinha(linha);
    }
    return tabela;
}

// Each entry names a local column and then a reply field. TAXA is filled from PRECO, so one reply
// field feeds two columns.
std::vector<MapeamentoCampo> MapeamentoRecarga() {
    return {mapa::Texto("NOME", "NOME"), mapa::Real("PRECO", "PRECO"), mapa::Real("QTDE", "QTDE"),
            mapa::Real("TAXA", "PRECO"), mapa::Inteiro("MES", "MES"),  mapa::Copia("CODIGO", "CODIGO")};
}

// Loads `resposta` into TB_RECARGA the way a step does, in blocks of `bloco` rows; the rows the
// comparison wrote.
std::size_t Recarrega(Conexao& banco, const Tabela& resposta, bool literal, std::size_t bloco,
                      std::vector<MapeamentoCampo> mapeamento = MapeamentoRecarga()) {
    ConexaoRest rest;
    DadosConexao dados;
    TSessaoSistema sessao;
    Progresso progresso;
    // recargasLiteral, set just below, decides whether the reload compares rows or runs the
    // literal statements.
    ContextoSincronizacao c{banco, rest, dados, sessao, progresso, false, false, {}, false};
    c.recargasLiteral = literal;
    Transacao transacao(banco);
    RecargaTabela recarga(c, "TB_RECARGA", LimpezaTabela::ApagarZerandoSequencia, std::move(mapeamento));
    // For TB_RECARGA cleared with its sequence reset, the comparing path must be chosen exactly
    // when the literal mode is off.
    EXPECT_EQ(recarga.Compara(), !literal);
    // An empty reply skips Inicio and goes straight to Fim; RespostaVazia then expects the table
    // empty.
    if (resposta.Linhas() > 0)
        recarga.Inicio(resposta, resposta.Linhas());
    for (std::size_t inicio = 0; inicio < resposta.Linhas(); inicio += bloco) {
        Tabela parte = resposta.MesmasColunas();
        for (std::size_t l = inicio; l < std::min(resposta.Linhas(), inicio + bloco); ++l) {
            std::vector<ValorCampo> valores;
            for (std::size_t c2 = 0; c2 < resposta.Campos(); ++c2)
                valores.push_back(resposta.Valor(l, c2));
            parte.AdicionaLinha(valores);
        }
        // Each block carries its offset in the whole reply, as in the product load.
        recarga.Grava(parte, inicio);
    }
    recarga.Fim();
    transacao.Confirma();
    return recarga.Escritas();
}

struct CasoRecarga {
    const char* nome;
    int antes;        // rows of the load already there (-1: none)
    const char* mexe; // SQL run on the table before the reload
    int linhas;       // rows of the reply
    int variante;     // see RespostaRecarga
};

// Each case first loads `antes` rows literally into both databases, runs `mexe` on them, and then
// reloads a reply of `linhas` rows with the given variante.
const CasoRecarga kCasosRecarga[] = {
    {"TabelaVazia", -1, "", 40, 0},
    {"NadaMudou", 40, "", 40, 0},
    {"TresLinhasMudaram", 40, "", 40, 1},
    {"UmaLinhaNovaNoInicio", 40, "", 41, 2},
    {"UmaLinhaAMenosNoMeio", 40, "", 39, 3},
    {"MaisLinhas", 40, "", 60, 0},
    {"MenosLinhas", 40, "", 12, 0},
    {"RespostaVazia", 40, "", 0, 0},
    {"ColunasNaoRecebidasEChavesForaDeOrdem", 40,
     "UPDATE TB_RECARGA SET OBS = 'x', FLAG = 'S', PESO = NULL WHERE ID % 9 = 2; "
     "INSERT INTO TB_RECARGA (ID, NOME) VALUES (-3, 'A'), (1000000, 'B'); DELETE FROM TB_RECARGA WHERE ID = "
     "20",
     40, 0},
    {"OutrosTiposGuardados", 40,
     "UPDATE TB_RECARGA SET QTDE = 'x', PRECO = X'00', TAXA = 5, MES = 7.5, CODIGO = 'C1 ' WHERE ID % 4 = 1",
     40, 0},
    {"TextoNumericoEmColunaNumerica", 40, "", 40, 4},
};

class RecargaTabelaTest : public ::testing::TestWithParam<std::tuple<CasoRecarga, int>> {};

TEST_P(RecargaTabelaTest, DeixaOMesmoQueOsComandosLiterais) {
    const auto& [caso, escala] = GetParam();
    const int fator = escala; // 1: 40 rows in blocks of 7; 500: 20 000 rows in blocks of 2 048
    // At scale 500, 40 rows become 20 000, so block sizes and the variante-1 change count both
    // grow with the scale.
    const std::size_t bloco = fator == 1 ? 7 : 2048;
    test::PastaTemporaria pasta;
    Conexao literal(pasta.Arquivo("literal.db"), true), comparada(pasta.Arquivo("comparada.db"), true);
    for (auto* banco : {&literal, &comparada}) {
        // Declared types differ from the reply's (QTDE INTEGER for reals, MES TEXT for integers,
        // CODIGO NUMERIC). FLAG and PESO have defaults and are never mapped, and two indexes must
        // survive the reload.
        banco->Executa(
            "CREATE TABLE TB_RECARGA (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME VARCHAR(6), PRECO "
            "REAL, QTDE INTEGER, TAXA TEXT, MES TEXT, CODIGO NUMERIC, OBS TEXT, FLAG VARCHAR(1) "
            "DEFAULT 'N', PESO REAL DEFAULT 1.5)");
        banco->Executa("CREATE INDEX IDX_RECARGA_NOME ON TB_RECARGA (NOME)");
        banco->Executa("CREATE INDEX IDX_RECARGA_MES ON TB_RECARGA (MES, CODIGO)");
        if (caso.antes >= 0)
            Recarrega(*banco, RespostaRecarga(caso.antes * fator), true, bloco);
        if (*caso.mexe)
            banco->Executa(caso.mexe);
    }
    const Tabela resposta = RespostaRecarga(caso.linhas * fator, caso.variante);
    Recarrega(literal, resposta, true, bloco);
    const std::size_t escritas = Recarrega(comparada, resposta, false, bloco);
    EXPECT_EQ(test::ConteudoEmOrdem(comparada, "TB_RECARGA"), test::ConteudoEmOrdem(literal, "TB_RECARGA"));
    EXPECT_EQ(test::Conteudo(comparada, "sqlite_sequence"), test::Conteudo(literal, "sqlite_sequence"));
    EXPECT_EQ(test::Conteudo(comparada, "sqlite_master", {"rootpage"}),
              test::Conteudo(literal, "sqlite_master", {"rootpage"}));
    EXPECT_EQ(literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_RECARGA"), caso.linhas * fator);
    if (std::string_view(caso.nome) == "NadaMudou") {
        EXPECT_EQ(escritas, 0u) << "nada a escrever";
    }
    if (std::string_view(caso.nome) == "TresLinhasMudaram") {
        EXPECT_EQ(escritas, fator == 1 ? 3u : 4u) << "só as linhas que mudaram";
    }
    // Written again, the same reply changes nothing.
    EXPECT_EQ(Recarrega(comparada, resposta, false, bloco), 0u);
}

// Test names are the case name, with "Grande" added at scale 500.
INSTANTIATE_TEST_SUITE_P(Casos, RecargaTabelaTest,
                         ::testing::Combine(::testing::ValuesIn(kCasosRecarga), ::testing::Values(1, 500)),
                         [](const auto& parametro) {
                             return std::string(std::get<0>(parametro.param).nome) +
                                    (std::get<1>(parametro.param) == 1 ? "" : "Grande");
                         });

// An error in the middle of a reload that was already writing (rows updated in place, or the rest of
// the table deleted and loaded again with its indexes off) leaves the table and its indexes as they
// were: the step's transaction takes everything back.
TEST(RecargaTabelaErroTest, ErroNoMeioDaRecargaDesfazTudo) {
    test::PastaTemporaria pasta;
    Conexao banco(pasta.Arquivo("banco.db"), true);
    banco.Executa(
        "CREATE TABLE TB_RECARGA (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME VARCHAR(6), PRECO REAL, "
        "QTDE INTEGER, TAXA TEXT, MES TEXT, CODIGO NUMERIC, OBS TEXT, FLAG VARCHAR(1) DEFAULT 'N', PESO "
        "REAL DEFAULT 1.5)");
    banco.Executa("CREATE INDEX IDX_RECARGA_NOME ON TB_RECARGA (NOME)");
    // 30 000 rows loaded literally give the table the reload will then compare against.
    const Tabela resposta = RespostaRecarga(30000);
    Recarrega(banco, resposta, true, 2048);
    // The conversion of a row far into the reply fails, as a value the reader refuses would.
    const auto convertidas = std::make_shared<int>(0);
    auto falha = MapeamentoRecarga();
    // OBS is computed as an empty value, except on the 15 000th conversion, which throws.
    falha.push_back(mapa::Calculado("OBS", [convertidas](const Tabela&, std::size_t) -> ValorCampo {
        if (++*convertidas == 15000)
            throw ErroSisrep("valor recusado");
        return {};
    }));
    for (const char* mexe : {"UPDATE TB_RECARGA SET NOME = 'MUDOU' WHERE ID % 50 = 1",
                             "UPDATE TB_RECARGA SET ID = -ID; UPDATE TB_RECARGA SET ID = 1 - ID"}) {
        SCOPED_TRACE(mexe);
        banco.Executa(mexe);
        const auto antes = test::ConteudoEmOrdem(banco, "TB_RECARGA");
        const auto esquema = test::Conteudo(banco, "sqlite_master", {"rootpage"});
        // The change count taken here is compared after the failure, to show the reload had
        // already written before it threw.
        const auto mudancas = sqlite3_total_changes64(banco.Handle());
        *convertidas = 0;
        EXPECT_THROW(Recarrega(banco, resposta, false, 2048, falha), ErroSisrep);
        EXPECT_GT(sqlite3_total_changes64(banco.Handle()), mudancas) << "a recarga já escrevia";
        EXPECT_EQ(test::ConteudoEmOrdem(banco, "TB_RECARGA"), antes);
        EXPECT_EQ(test::Conteudo(banco, "sqlite_master", {"rootpage"}), esquema);
    }
}

TEST(RecargaTabelaEsquemaTest, TabelasQueAComparacaoNaoReproduzVaoPeloCaminhoLiteral) {
    test::PastaTemporaria pasta;
    Conexao banco(pasta.Arquivo("banco.db"), true);
    banco.Executa("CREATE TABLE TB_SEQUENCIA (ID INTEGER PRIMARY KEY AUTOINCREMENT, NOME TEXT)");
    banco.Executa("CREATE TABLE TB_UNICA (NOME TEXT UNIQUE)");
    banco.Executa("CREATE TABLE TB_CHAVE (ID INTEGER PRIMARY KEY, NOME TEXT)");
    banco.Executa("CREATE TABLE TB_HORA (NOME TEXT, QUANDO TEXT DEFAULT CURRENT_TIMESTAMP)");
    banco.Executa("CREATE TABLE TB_GATILHO (NOME TEXT)");
    banco.Executa("CREATE TRIGGER TB_GATILHO_CONTA AFTER INSERT ON TB_GATILHO BEGIN SELECT 1; END");
    banco.Executa("CREATE TABLE TB_SIMPLES (NOME TEXT, FLAG TEXT DEFAULT 'it''s')");
    ConexaoRest rest;
    DadosConexao dados;
    TSessaoSistema sessao;
    Progresso progresso;
    ContextoSincronizacao c{banco, rest, dados, sessao, progresso, false, false, {}, false};
    // Each call opens its own transaction and only asks the new RecargaTabela whether it would
    // compare.
    const auto compara = [&](const char* tabela, LimpezaTabela limpeza, std::vector<MapeamentoCampo> m) {
        Transacao transacao(banco);
        return RecargaTabela(c, tabela, limpeza, std::move(m)).Compara();
    };
    const std::vector<MapeamentoCampo> nome{mapa::Copia("NOME", "NOME")};
    EXPECT_FALSE(compara("TB_SEQUENCIA", LimpezaTabela::Apagar, nome)) << "o contador continua";
    EXPECT_TRUE(compara("TB_SEQUENCIA", LimpezaTabela::ApagarZerandoSequencia, nome));
    EXPECT_FALSE(compara("TB_UNICA", LimpezaTabela::Apagar, nome));
    // Mapping the integer key itself from the reply rules the comparison out.
    EXPECT_FALSE(compara("TB_CHAVE", LimpezaTabela::Apagar, {mapa::Copia("ID", "NOME")})) << "chave recebida";
    EXPECT_TRUE(compara("TB_CHAVE", LimpezaTabela::Apagar, nome));
    // QUANDO's CURRENT_TIMESTAMP default rules the comparison out unless QUANDO is itself filled
    // from the reply, as the next check shows.
    EXPECT_FALSE(compara("TB_HORA", LimpezaTabela::Apagar, nome));
    EXPECT_TRUE(compara("TB_HORA", LimpezaTabela::Apagar,
                        {mapa::Copia("NOME", "NOME"), mapa::Copia("QUANDO", "NOME")}));
    // Any trigger on the table, even one doing nothing, sends the reload down the literal path.
    EXPECT_FALSE(compara("TB_GATILHO", LimpezaTabela::Apagar, nome));
    EXPECT_TRUE(compara("TB_SIMPLES", LimpezaTabela::Apagar, nome));
    // The same simple table without any clearing does not take the comparing path.
    EXPECT_FALSE(compara("TB_SIMPLES", LimpezaTabela::Nenhuma, nome));
    // A TEMP trigger on updates also rules the comparison out, because the comparing path writes
    // by updating rows.
    banco.Executa(
        "CREATE TEMP TRIGGER RECUSA BEFORE UPDATE ON TB_SIMPLES BEGIN SELECT RAISE(ABORT, 'x'); END");
    EXPECT_FALSE(compara("TB_SIMPLES", LimpezaTabela::Apagar, nome));
    // With the literal flag set, even a table that qualifies is not compared.
    c.recargasLiteral = true;
    EXPECT_FALSE(compara("TB_SEQUENCIA", LimpezaTabela::ApagarZerandoSequencia, nome));
}

} // namespace
} // namespace sisrep
