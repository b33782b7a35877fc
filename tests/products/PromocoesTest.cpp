/*
 * Exercises the promotion feature against a test products database. It covers creating, renaming
 * and deleting promotions; adding codes in one transaction; choosing candidates by offer, group,
 * supplier and maker; and reading items priced by the catalogue rules. It also checks sorting the
 * item columns, picking background images, and storing options in the representative's INI file.
 * The Promocoes fixture owns the database and a default ConfiguracaoPrecos, and its helpers insert
 * products, list a promotion's codes as the "SP" reader returns them, and count table rows.
 */
#include "products/Promocoes.h"
#include "common/ArquivoIni.h"
#include "common/Erro.h"
#include "common/Progresso.h"
#include "common/SessaoSistema.h"
#include "database/Conexao.h"
#include "products/ArquivosPromocao.h"
#include "products/BancoProdutos.h"
#include "products/ConsultaProdutos.h"
#include "products/ItensPromocao.h"
#include "products/OpcoesListaProdutos.h"
#include "products/OpcoesPromocao.h"
#include "products/ProdutosPromocao.h"
#include "support/GeradorProdutos.h"
#include "support/PastaTemporaria.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace sisrep {
namespace {

class Promocoes : public ::testing::Test {
protected:
    Conexao& c() { return m_banco.Banco(); }

    void Insere(const test::ProdutoPromocao& p) { test::InsereProdutoPromocao(c(), p); }

    // Codes come back in the reader's own order, which is by product code, and only for products
    // it lists.
    std::vector<std::string> Codigos(std::int64_t promocao) {
        std::vector<std::string> codigos;
        for (const ItemPromocao& item : LeItensPromocao(c(), promocao, "SP", m_configuracao))
            codigos.push_back(item.Produto.CODIGO);
        return codigos;
    }

    std::int64_t Linhas(const std::string& tabela) {
        return c().ConsultaInteiro("SELECT COUNT(*) FROM " + tabela);
    }

    test::BancoProdutos m_banco;
    ConfiguracaoPrecos m_configuracao;
};

TEST_F(Promocoes, CriaRenomeiaEExcluiComSeusProdutos) {
    // 40 characters, accents included, is the limit; blank and 41 are refused without writing.
    const std::string quarenta = "promoção de inverno " + std::string(20, 'x');
    const std::int64_t a = CriaPromocao(c(), quarenta);
    const std::int64_t b = CriaPromocao(c(), "freios");
    for (const std::string& invalida : {quarenta + "y", std::string("   "), std::string()}) {
        try {
            CriaPromocao(c(), invalida);
            FAIL() << invalida;
        } catch (const ErroSisrep& erro) {
            EXPECT_STREQ(erro.what(), "Tamanho da descrição inválido.");
        }
    }
    std::vector<Promocao> promocoes = LePromocoes(c());
    ASSERT_EQ(promocoes.size(), 2U);
    EXPECT_EQ(promocoes[0].IDPROMOCAO, b); // newest first
    // Creation stores the description in upper case, while renaming below keeps it as typed.
    EXPECT_EQ(promocoes[1].DESCRICAO, "PROMOÇÃO DE INVERNO " + std::string(20, 'X'));

    RenomeiaPromocao(c(), b, "Freios e Discos");
    EXPECT_THROW(RenomeiaPromocao(c(), b, std::string(41, 'a')), ErroSisrep);
    EXPECT_EQ(LePromocoes(c())[0].DESCRICAO, "Freios e Discos"); // as typed

    Insere({.codigo = "P1"});
    Insere({.codigo = "P2"});
    AdicionaProdutosPromocao(c(), a, {"P1", "P2"});
    AdicionaProdutosPromocao(c(), b, {"P1"});
    // Deleting a promotion also removes its items: three rows drop to the one held by b.
    ExcluiPromocao(c(), a);
    EXPECT_EQ(LePromocoes(c()).size(), 1U);
    EXPECT_EQ(Linhas("TB_ITENS_PROMOCAO"), 1); // the other promotion keeps its product
    ExcluiItemPromocao(c(), LeItensPromocao(c(), b, "SP", m_configuracao).at(0).IDITENS);
    EXPECT_EQ(Linhas("TB_ITENS_PROMOCAO"), 0);
}

TEST_F(Promocoes, AdicionaCadaCodigoUmaVezEListaOsDesconhecidos) {
    for (const char* codigo : {"P1", "P2", "P3"})
        Insere({.codigo = codigo});
    Insere({.codigo = "P4", .liberado = "N"});
    const std::int64_t id = CriaPromocao(c(), "TESTE");

    struct Passos : Progresso {
        void Gauge(long long posicao, long long maximo) override { passos.emplace_back(posicao, maximo); }
        std::vector<std::pair<long long, long long>> passos;
    } progresso;
    // " P1 " matches after trimming, the second P1 is repeated, the empty entry is skipped without
    // being counted, and X9 is unknown. Progress reaches 6 of 6 because each of the six entries is
    // one step.
    InclusaoPromocao r = AdicionaProdutosPromocao(c(), id, {" P1 ", "P2", "P1", "X9", "", "P4"}, &progresso);
    EXPECT_EQ(r.Incluidos, 3);
    EXPECT_EQ(r.Repetidos, 1);
    EXPECT_EQ(r.Desconhecidos, std::vector<std::string>{"X9"});
    EXPECT_EQ(progresso.passos.back(), std::make_pair(6LL, 6LL));
    // The product not released is in the promotion but not shown.
    EXPECT_EQ(Codigos(id), (std::vector<std::string>{"P1", "P2"}));

    // The same selection again adds nothing, the hidden product included.
    r = AdicionaProdutosPromocao(c(), id, {"P1", "P2", "P3", "P4"});
    EXPECT_EQ(r.Incluidos, 1);
    EXPECT_EQ(r.Repetidos, 3);
    EXPECT_EQ(Linhas("TB_ITENS_PROMOCAO"), 4);

    // A product deleted from the catalogue since stays in the promotion, unlisted.
    c().Executa("DELETE FROM TB_PRODUTO WHERE CODIGO = 'P2'");
    EXPECT_EQ(Codigos(id), (std::vector<std::string>{"P1", "P3"}));
}

TEST_F(Promocoes, UmaFalhaNaoDeixaNadaIncluido) {
    for (const char* codigo : {"P1", "P2", "P3"})
        Insere({.codigo = codigo});
    const std::int64_t id = CriaPromocao(c(), "TESTE");
    // The trigger fails on the third code, so the whole list must roll back and leave no
    // transaction open.
    c().Executa("CREATE TRIGGER FALHA BEFORE INSERT ON TB_ITENS_PROMOCAO WHEN NEW.CODIGO_PRODUTO = 'P3' "
                "BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    EXPECT_THROW(AdicionaProdutosPromocao(c(), id, {"P1", "P2", "P3"}), ErroSisrep);
    EXPECT_EQ(Linhas("TB_ITENS_PROMOCAO"), 0);
    EXPECT_FALSE(c().EmTransacao());

    // A promotion that no longer exists refuses any addition and writes nothing.
    ExcluiPromocao(c(), id);
    try {
        AdicionaProdutosPromocao(c(), id, {"P1"});
        FAIL();
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Promoção não localizada.");
    }
    EXPECT_EQ(Linhas("TB_ITENS_PROMOCAO"), 0);
}

TEST_F(Promocoes, CandidatosPorOfertaGrupoFornecedorEMontadora) {
    Insere({.codigo = "A1", .grupo = "FREIOS", .fornecedor = "FRASLE", .montadora = "VW FIAT"});
    Insere({.codigo = "A2", .grupo = "FREIOS", .fornecedor = "COBREQ", .montadora = "FIAT"});
    Insere({.codigo = "A3", .grupo = "EMBREAGEM", .fornecedor = "FRASLE", .montadora = "GM"});
    // Offer 7 lists A2 twice and also ZZ, which is not in the catalogue.
    c().Executa("INSERT INTO TB_OFERTAS (ID, TITULO) VALUES (7, 'SEMANA')");
    c().Executa(
        "INSERT INTO TB_ITENS_OFERTAS (IDOFERTA, CODPRO) VALUES (7, 'A3'), (7, 'A2'), (7, 'A2'), (7, 'ZZ')");

    using V = std::vector<std::string>;
    const auto filtro = [](std::optional<std::int64_t> oferta, const char* grupo, const char* fornecedor,
                           const char* montadora) {
        FiltroCandidatosPromocao f;
        f.Oferta = oferta;
        f.Grupo = grupo;
        f.Fornecedor = fornecedor;
        f.Montadora = montadora;
        return f;
    };
    // The maker filter ignores case and needs every word it holds, in any order: "FIAT VW" matches
    // "VW FIAT" only. Offer results come back by code, each product once.
    const std::vector<std::pair<FiltroCandidatosPromocao, V>> casos = {
        {filtro({}, "", "", ""), V{"A1", "A2", "A3"}},
        {filtro({}, "FREIOS", "", ""), V{"A1", "A2"}},
        {filtro({}, "FREIOS", "FRASLE", ""), V{"A1"}},
        {filtro({}, "", "", "fiat"), V{"A1", "A2"}},
        {filtro({}, "", "", "FIAT VW"), V{"A1"}},
        {filtro(7, "", "", ""), V{"A2", "A3"}}, // each once, and only catalogue products
        {filtro(7, "", "FRASLE", ""), V{"A3"}},
        {filtro(8, "", "", ""), V{}},
    };
    for (const auto& [f, esperado] : casos)
        EXPECT_EQ(CandidatosPromocao(c(), f), esperado) << f.Grupo << f.Fornecedor << f.Montadora;
}

TEST_F(Promocoes, PrecoDeVendaEEstoqueDasRegrasDoCatalogo) {
    struct Caso {
        test::ProdutoPromocao produto;
        bool descontoPromocao;
        std::string tela;
    };
    // C5 starts with a zero discount slot, and the chain still applies the second one: 33,333 x
    // 0,965 = 32,166 -> 32,17. C4 shows no thousands separator.
    const std::vector<Caso> casos = {
        {{.codigo = "C1", .preco = 100, .descontos = {10, 5}}, false, "R$ 85,50"},
        {{.codigo = "C2", .preco = 80, .promocao = 50, .descontos = {10}}, false, "R$ 50,00"},
        {{.codigo = "C2", .preco = 80, .promocao = 50, .descontos = {10}}, true, "R$ 45,00"},
        {{.codigo = "C3", .preco = 0}, false, "R$ 0,00"},
        {{.codigo = "C4", .preco = 99999.99}, false, "R$ 99999,99"},
        {{.codigo = "C5", .preco = 33.333, .descontos = {0, 3.5}}, false, "R$ 32,17"},
    };
    for (const Caso& caso : casos) {
        // Products and items are cleared for each case, but promotions are not, so the repeated
        // name "PRECOS" is accepted.
        c().Executa("DELETE FROM TB_PRODUTO; DELETE FROM TB_ITENS_PROMOCAO");
        Insere(caso.produto);
        const std::int64_t id = CriaPromocao(c(), "PRECOS");
        AdicionaProdutosPromocao(c(), id, {caso.produto.codigo});
        ConfiguracaoPrecos configuracao;
        configuracao.DescontoPromocao = caso.descontoPromocao;
        const auto itens = LeItensPromocao(c(), id, "SP", configuracao);
        ASSERT_EQ(itens.size(), 1U);
        EXPECT_EQ(itens[0].LiquidoTela, caso.tela) << caso.produto.codigo;
    }

    // The stock bands of setting "N".
    c().Executa("DELETE FROM TB_PRODUTO; DELETE FROM TB_ITENS_PROMOCAO");
    const std::map<double, std::string> faixas = {
        {9, "Abaixo de 10"},  {10, "Acima de 10"}, {25, "Acima de 10"},  {26, "Abaixo de 50"},
        {50, "Abaixo de 50"}, {51, "Acima de 50"}, {0, "Não disponível"}};
    std::vector<std::string> codigos;
    for (const auto& [estoque, texto] : faixas) {
        // Codes are the stock with three digits, such as E009, and the map keyed by stock gives
        // each item's expected band.
        codigos.push_back(fmt::format("E{:03}", static_cast<int>(estoque)));
        Insere({.codigo = codigos.back(), .estoque = estoque});
    }
    const std::int64_t id = CriaPromocao(c(), "ESTOQUE");
    AdicionaProdutosPromocao(c(), id, codigos);
    ConfiguracaoPrecos configuracao;
    configuracao.MostraEstoqueReal = "N";
    for (const ItemPromocao& item : LeItensPromocao(c(), id, "SP", configuracao))
        EXPECT_EQ(item.Produto.InfEstoque, faixas.at(item.Produto.ESTOQUE)) << item.Produto.ESTOQUE;
}

// The cards' prices are the catalogue's net prices under its default customer profile, on a
// generated catalogue with promotional prices, discount chains, negotiated prices and tax rows.
TEST_F(Promocoes, PrecosIguaisAosDoCatalogo) {
    // Both passes share one generated catalogue. The second pass changes both the promotion
    // discount and the rounding, so a rule that differed on either would show up.
    test::GeraCatalogo(c(), {.produtos = 400, .semente = 7});
    for (const bool descontoPromocao : {false, true}) {
        ConfiguracaoPrecos configuracao = ConfiguracaoPrecosDaSessao(TSessaoSistema{}, {});
        configuracao.DescontoPromocao = descontoPromocao;
        configuracao.DecimaisArred = descontoPromocao ? 3 : 2;
        ConsultaProdutos catalogo(c(), configuracao);
        FiltroProdutos filtro;
        filtro.UF = "SP";
        const ResultadoPesquisaProdutos todos = catalogo.Pesquisa(filtro);
        ASSERT_GT(todos.Linhas.size(), 300U);

        const std::int64_t id = CriaPromocao(c(), descontoPromocao ? "COM DESCONTO" : "SEM DESCONTO");
        std::vector<std::string> codigos;
        for (const LinhaProduto& l : todos.Linhas)
            codigos.push_back(l.CODIGO);
        AdicionaProdutosPromocao(c(), id, codigos);
        const auto itens = LeItensPromocao(c(), id, "SP", configuracao);
        std::map<std::string, const LinhaProduto*> doCatalogo;
        int liberados = 0;
        int emPromocao = 0;
        for (const LinhaProduto& l : todos.Linhas) {
            doCatalogo[l.CODIGO] = &l;
            liberados += l.LIBERADO == "S";
        }
        // Only released products come back as items, so the count must equal the catalogue's
        // released rows.
        EXPECT_EQ(static_cast<int>(itens.size()), liberados);
        for (const ItemPromocao& item : itens) {
            const LinhaProduto& l = *doCatalogo.at(item.Produto.CODIGO);
            emPromocao += l.PROMOCAO > 0;
            EXPECT_DOUBLE_EQ(item.Produto.Liquido, l.Liquido) << l.CODIGO;
            EXPECT_EQ(item.Produto.InfEstoque, l.InfEstoque) << l.CODIGO;
        }
        EXPECT_GT(emPromocao, 0);
    }
}

TEST_F(Promocoes, ReferenciaCompartilhadaTrazTodosOsProdutos) {
    Insere({.codigo = "X1", .original = "REF 9"});
    Insere({.codigo = "X2", .original = "REF 9"});
    Insere({.codigo = "X3", .original = "REF 9"});
    Insere({.codigo = "X4", .original = "REF 99"});
    // The reference is trimmed and matched whole, so REF 99 is left out. A quote in the text finds
    // nothing and does not fail.
    const auto produtos = ProdutosPorOriginal(c(), "  REF 9 ", "SP", m_configuracao);
    ASSERT_EQ(produtos.size(), 3U);
    EXPECT_EQ(produtos[0].DESCRICAO + " " + produtos[0].APLICACAO, "PASTILHA FREIO GOL");
    EXPECT_TRUE(ProdutosPorOriginal(c(), "O'BRIEN", "SP", m_configuracao).empty());
}

TEST_F(Promocoes, ColunasEOrdemDosItens) {
    Insere(
        {.codigo = "B2", .preco = 9, .estoque = 100, .montadora = " FIAT ", .descricao = "FREIO - PASTILHA"});
    Insere({.codigo = "A1", .preco = 10, .estoque = 5, .montadora = "VW", .descricao = "DISCO"});
    Insere({.codigo = "C3", .preco = 100, .estoque = 50, .montadora = "GM", .descricao = "A-B-C"});
    const std::int64_t id = CriaPromocao(c(), "ORDEM");
    AdicionaProdutosPromocao(c(), id, {"C3", "B2", "A1"});
    std::vector<ItemPromocao> itens = LeItensPromocao(c(), id, "SP", m_configuracao);
    ASSERT_EQ(itens.size(), 3U);
    EXPECT_EQ(itens[0].Produto.CODIGO, "A1"); // by code
    // The folder index keeps the description after its first hyphen, trimmed ("FREIO - PASTILHA"
    // -> "PASTILHA", "A-B-C" -> "B-C"). It adds the trimmed maker and the "GOL 1.0" text the
    // insert helper writes.
    EXPECT_EQ(itens[1].IndiceFolder, "PASTILHA FIAT GOL 1.0");
    EXPECT_EQ(itens[0].IndiceFolder, "DISCO VW GOL 1.0");
    EXPECT_EQ(itens[2].IndiceFolder, "B-C GM GOL 1.0");
    EXPECT_EQ(itens[1].IndiceGrupoMontadoraAplicacao, "FREIOS FIAT GOL 1.0");

    const auto ordem = [&itens] {
        std::string s;
        for (const ItemPromocao& i : itens)
            s += i.Produto.CODIGO;
        return s;
    };
    OrdenaItensPromocao(itens, ColunaPromocao::PrecoLiquido); // by value: R$ 9,00 before R$ 10,00
    EXPECT_EQ(ordem(), "B2A1C3");
    // Stock sorts numerically: 5, 50, 100.
    OrdenaItensPromocao(itens, ColunaPromocao::Estoque);
    EXPECT_EQ(ordem(), "A1C3B2");
    OrdenaItensPromocao(itens, ColunaPromocao::DescricaoMontadoraAplicacao);
    EXPECT_EQ(ordem(), "C3A1B2");
    // Inclusion order follows the add call, C3, B2, A1, not the codes.
    OrdenaItensPromocao(itens, ColunaPromocao::IdInclusao);
    EXPECT_EQ(ordem(), "C3B2A1");
    EXPECT_EQ(TextoQuantidadePromocao(3), "3 produtos lançados.");
    EXPECT_EQ(TextoQuantidadePromocao(0), "");
}

TEST(ArquivosPromocao, FundoDaPromocaoOuPadraoOuNenhum) {
    test::PastaTemporaria pasta;
    const std::string imagens = pasta.Pasta();
    // With no picture at all, neither lookup returns a path. The background then falls back to
    // fundo_folder.jpg, while ImagemPromocao wants the group's own file.
    EXPECT_EQ(FundoFolderPromocao(imagens, "FREIOS", ".jpg"), "");
    std::ofstream(imagens + "fundo_folder.jpg") << "x";
    EXPECT_EQ(FundoFolderPromocao(imagens, "FREIOS", ".jpg"), imagens + "fundo_folder.jpg");
    EXPECT_EQ(ImagemPromocao(imagens, "FREIOS", ".jpg"), "");
    std::ofstream(imagens + "FREIOS.jpg") << "x";
    EXPECT_EQ(FundoFolderPromocao(imagens, "FREIOS", ".jpg"), imagens + "FREIOS.jpg");
    EXPECT_EQ(ImagemPromocao(imagens, "FREIOS", ".jpg"), imagens + "FREIOS.jpg");
    // A description with a folder separator names no picture of the folder.
    EXPECT_EQ(ImagemPromocao(imagens, "../FREIOS", ".jpg"), "");
    // The separator keeps the group picture out, but the background still falls back to the
    // default file.
    EXPECT_EQ(FundoFolderPromocao(imagens, "10/2028", ".jpg"), imagens + "fundo_folder.jpg");
}

TEST(OpcoesPromocao, ContatoEOrdemNoRepresentanteIni) {
    test::PastaTemporaria pasta;
    // Nothing is stored yet, so the order reads as 0.
    EXPECT_EQ(LeOrdemPromocao(pasta.Pasta(), 9), 0);
    GravaOrdemPromocao(pasta.Pasta(), 4);
    GravaContatoPromocao(pasta.Pasta(), "Ana - (19) 99999-0000");
    EXPECT_EQ(LeOrdemPromocao(pasta.Pasta(), 9), 4);
    // The second argument bounds the stored index, so 4 is rejected when only 4 columns exist and
    // 0 comes back.
    EXPECT_EQ(LeOrdemPromocao(pasta.Pasta(), 4), 0); // an index of no column
    // The contact written for promotions is the same one the catalogue reads.
    EXPECT_EQ(LeContatoCatalogo(pasta.Pasta()), "Ana - (19) 99999-0000");
    ArquivoIni ini(pasta.Arquivo("Representante.Ini"));
    EXPECT_EQ(ini.LeTexto("MONTAGEM PROMOCAO", "ORDEM"), "4");
}

} // namespace
} // namespace sisrep
