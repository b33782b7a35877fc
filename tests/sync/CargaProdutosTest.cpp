#include "SincronizacaoDeTeste.h"
#include "products/ConsultaProdutos.h"
#include "products/IndicesBuscaProdutos.h"
#include "server/ConexaoRest.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"
#include "sync/ImportaProdutos.h"
#include "sync/PassosSincronizacao.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

// The catalogue of the reference server, plus the awkward rows a real reply may hold.
Tabela CatalogoComCasosDificeis(test::ServidorDeTeste& servidor, int copias = 1) {
    ConexaoRest rest;
    servidor.Prepara(rest);
    TSMClient cliente(rest);
    std::string inicio;
    const auto lista = cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio);
    const Tabela& original = ListaRecebida(lista, 1).TabelaNaPosicao(0);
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
    for (int vez = 1; vez < copias; ++vez) // more rows under other codes: a large reply
        for (std::size_t l = 0; l < original.Linhas(); ++l) {
            auto valores = copia(l);
            define(valores, "PR_CODPRO", fmt::format("{}-{}", original.Texto(l, "PR_CODPRO"), vez));
            tabela.AdicionaLinha(valores);
        }
    for (std::size_t l = 0; l < original.Linhas(); ++l) {
        auto valores = copia(l);
        if (l == 1) {
            define(valores, "PR_PAGCAT", std::string("pg 7"));
            define(valores, "PR_APLICACAO", ValorCampo());
            define(valores, "PR_DESCRI2", std::string("DISCO<<CSQ>>FREIO\r"));
        }
        if (l == 2)
            define(valores, "PR_QTDPRO1", ValorCampo());
        tabela.AdicionaLinha(valores);
    }
    auto repetido = copia(0);
    define(repetido, "PR_DESCRI2", std::string("REPETIDO: FICA ESTA"));
    tabela.AdicionaLinha(repetido);
    auto excluido = copia(3);
    define(excluido, "PR_DESCRI", std::string(" EXCLUIR "));
    tabela.AdicionaLinha(excluido);
    auto semCodigo = copia(4);
    define(semCodigo, "PR_CODPRO", ValorCampo());
    tabela.AdicionaLinha(semCodigo);
    tabela.AdicionaLinha(semCodigo);
    return tabela;
}

// The product step's writes, the reply arriving in blocks of 7 rows (repeated codes fall in other
// blocks than their first row).
void Carga(Conexao& banco, const Tabela& produtos, CargaProdutos carga) {
    Transacao transacao(banco);
    GravacaoProdutos gravacao(banco, carga, nullptr);
    gravacao.Prepara();
    gravacao.Inicio(produtos, produtos.Linhas());
    constexpr std::size_t kBloco = 7;
    for (std::size_t inicio = 0; inicio < produtos.Linhas(); inicio += kBloco) {
        Tabela bloco = produtos.MesmasColunas();
        for (std::size_t l = inicio; l < std::min(produtos.Linhas(), inicio + kBloco); ++l) {
            std::vector<ValorCampo> valores;
            for (std::size_t c = 0; c < produtos.Campos(); ++c)
                valores.push_back(produtos.Valor(l, c));
            bloco.AdicionaLinha(valores);
        }
        gravacao.Bloco(std::move(bloco), inicio);
    }
    gravacao.Fim();
    transacao.Confirma();
}

void CargaCompleta(Conexao& banco, const Tabela& produtos, bool literal) {
    Carga(banco, produtos, literal ? CargaProdutos::CompletaLiteral : CargaProdutos::Completa);
}

class CaminhoRapidoTest : public ::testing::TestWithParam<int> {};

TEST_P(CaminhoRapidoTest, DeixaAMesmaTabelaQueOsComandosLiterais) {
    test::ServidorDeTeste servidor(300);
    const Tabela produtos = CatalogoComCasosDificeis(servidor, GetParam());
    test::PastaTemporaria pastaLiteral, pastaRapida;
    Conexao literal(test::CopiaBancoAtual(pastaLiteral.Pasta()));
    Conexao rapida(test::CopiaBancoAtual(pastaRapida.Pasta()));
    for (int vez = 0; vez < 2; ++vez) { // the second load replaces a catalogue already there
        CargaCompleta(literal, produtos, true);
        CargaCompleta(rapida, produtos, false);
    }
    const auto esperado = test::Conteudo(literal, "TB_PRODUTO");
    EXPECT_EQ(test::Conteudo(rapida, "TB_PRODUTO"), esperado);
    EXPECT_EQ(test::Conteudo(rapida, "sqlite_sequence"), test::Conteudo(literal, "sqlite_sequence"));
    EXPECT_EQ(esperado.size(), produtos.Linhas() - 2) << "o repetido e o EXCLUIR não ficam";
    EXPECT_EQ(
        literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE DESCRICAO = 'REPETIDO: FICA ESTA'"),
        1);
    EXPECT_EQ(literal.ConsultaInteiro(
                  "SELECT COUNT(*) FROM TB_PRODUTO WHERE PAGINA = '0007' AND APLICACAO = '' AND "
                  "DESCRICAO = 'DISCO FREIO'"),
              1);
    EXPECT_EQ(literal.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO WHERE CODIGO IS NULL"), 2);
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
    for (std::size_t l = 10; l < 40; ++l)
        linha(l, nullptr, "ALTERADO");
    linha(50, "NOVO-1", nullptr);
    linha(51, "NOVO-2", nullptr);
    linha(52, "NOVO-1", "NOVO REPETIDO");
    linha(53, "NOVO-2", "EXCLUIR");
    linha(60, nullptr, "EXCLUIR");
    linha(70, nullptr, " EXCLUIR ");
    linha(80, "CODIGO-LONGO-DEMAIS-1", nullptr);

    test::PastaTemporaria pastaLiteral, pastaRapida;
    Conexao literal(test::CopiaBancoAtual(pastaLiteral.Pasta()));
    Conexao rapida(test::CopiaBancoAtual(pastaRapida.Pasta()));
    for (auto* banco : {&literal, &rapida})
        CargaCompleta(*banco, catalogo, false);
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
    CriaIndicesBuscaProdutos(banco);
    const auto pendentes = [&] {
        return banco.ConsultaInteiro("SELECT COUNT(*) FROM BUSCA_PRODUTO_PENDENTE");
    };
    CargaCompleta(banco, produtos, false);
    EXPECT_EQ(pendentes(), banco.ConsultaInteiro("SELECT COUNT(*) FROM TB_PRODUTO")) << "todos são novos";
    CriaIndicesBuscaProdutos(banco);
    CargaCompleta(banco, produtos, false);
    EXPECT_EQ(pendentes(), 0) << "nada mudou";
    EXPECT_TRUE(IndicesBuscaProdutosAtivos(banco));

    Tabela alterada = produtos.MesmasColunas();
    for (std::size_t l = 0; l < produtos.Linhas(); ++l) {
        std::vector<ValorCampo> valores;
        for (std::size_t c = 0; c < produtos.Campos(); ++c)
            valores.push_back(produtos.Valor(l, c));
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
    const auto encontrados = consulta.Pesquisa(filtro);
    EXPECT_TRUE(encontrados.UsouIndices);
    EXPECT_EQ(encontrados.Linhas.size(), 8u);
}

TEST(CargaProdutosTest, ErroNoMeioDaCargaRapidaDesfazTudo) {
    test::ServidorDeTeste servidor(300);
    const Tabela produtos = CatalogoComCasosDificeis(servidor);
    test::PastaTemporaria pasta;
    Conexao banco(test::CopiaBancoAtual(pasta.Pasta()));
    CargaCompleta(banco, produtos, false);
    const auto antes = test::Conteudo(banco, "TB_PRODUTO");
    // A trigger that refuses one row far into the table makes the insert fail midway.
    banco.Executa("CREATE TEMP TRIGGER RECUSA BEFORE INSERT ON TB_PRODUTO WHEN NEW.IDPRODUTO = 250 BEGIN "
                  "SELECT RAISE(ABORT, 'recusado'); END;");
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
        IndicesSuspensos suspensos(banco, "TB_ULTIMASVENDAS", IndicesSuspensos::kLinhasParaSuspenderIndices);
        EXPECT_EQ(banco.ConsultaInteiro(
                      "SELECT COUNT(*) FROM sqlite_master WHERE tbl_name = 'TB_ULTIMASVENDAS' AND "
                      "type = 'index'"),
                  0);
        banco.Executa("INSERT INTO TB_ULTIMASVENDAS (CLIENTE, PRODUTO) VALUES ('000001', '100001')");
        suspensos.Recria();
        transacao.Confirma();
    }
    EXPECT_EQ(indices(), antes);
    {
        Transacao desfeita(banco);
        IndicesSuspensos suspensos(banco, "TB_ULTIMASVENDAS", IndicesSuspensos::kLinhasParaSuspenderIndices);
    }
    EXPECT_EQ(indices(), antes);
    IndicesSuspensos poucas(banco, "TB_ULTIMASVENDAS", 10);
    EXPECT_EQ(indices(), antes) << "poucas linhas: os índices ficam";
}

} // namespace
} // namespace sisrep
