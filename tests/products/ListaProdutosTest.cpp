/*
 * Tests the catalogue helpers: the white and grey shading of price-list rows, report titles, price
 * text, the contact line, the list layout and column widths remembered in the representative's ini
 * file, how product picture names are found, and the supplier and kit-component queries. Tests
 * that touch files use a fresh temporary folder each. The supplier and kit test uses the products
 * test database.
 */
#include "BancoProdutos.h"

#include "common/ArquivoIni.h"
#include "common/ImagensProduto.h"
#include "products/FornecedoresProduto.h"
#include "products/ListaProdutos.h"
#include "products/MemoriaTelaProdutos.h"
#include "products/OpcoesListaProdutos.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fstream>

namespace sisrep {
namespace {

// Writes a small file, replacing any earlier content. The default single character is enough to
// make the file exist.
void Cria(const std::string& arquivo, const std::string& conteudo = "x") {
    std::ofstream(arquivo) << conteudo;
}

// The expected values agree with shading when the index mod 43 is odd. For example, 44 mod 43 = 1
// is grey, while 42 and 43 (mod 43 = 0) are both white. This is how the 43rd and 44th products
// both come out white.
TEST(ListaProdutosTest, SombraReiniciaDepoisDe43Produtos) {
    // Products 1, 2, 3 ... : white, grey, white ...; the 43rd and the 44th are both white.
    EXPECT_FALSE(SombraListaPrecos(0));
    EXPECT_TRUE(SombraListaPrecos(1));
    EXPECT_TRUE(SombraListaPrecos(41));
    EXPECT_FALSE(SombraListaPrecos(42));
    EXPECT_FALSE(SombraListaPrecos(43));
    EXPECT_TRUE(SombraListaPrecos(44));
    EXPECT_FALSE(SombraListaPrecos(85));
    EXPECT_FALSE(SombraListaPrecos(86));
}

TEST(ListaProdutosTest, TitulosPrecoEContato) {
    EXPECT_EQ(NomeRelatorioCatalogo(false, false), "Lista de Preços");
    EXPECT_EQ(NomeRelatorioCatalogo(true, false), "Lista de Preços - Promoções");
    EXPECT_EQ(NomeRelatorioCatalogo(false, true), "Lista de Preços - Lançamentos");
    // Four decimals, with a dot between thousands and a comma before the decimals.
    EXPECT_EQ(PrecoCatalogo(1234.5), "1.234,5000");
    EXPECT_EQ(PrecoCatalogo(0), "0,0000");

    const EmpresaCatalogo empresa{"BRELOND", "(19) 3200-0000", "0800 123", "vendas@brelond.com.br",
                                  "brelond.com.br"};
    // With no contact text of its own, the line is built from the company's phone, second phone,
    // e-mail and site. Text of only blanks counts as none, and any other text is returned
    // unchanged.
    EXPECT_EQ(LinhaContatoCatalogo("", empresa),
              "Fone: (19) 3200-0000 / 0800 123 - vendas@brelond.com.br - brelond.com.br");
    EXPECT_EQ(LinhaContatoCatalogo("   ", empresa).substr(0, 5), "Fone:");
    EXPECT_EQ(LinhaContatoCatalogo("Ligue 3200-1111", empresa), "Ligue 3200-1111");
}

TEST(ListaProdutosTest, MemoriaDoTipoDeListaNoRepresentanteIni) {
    test::PastaTemporaria pasta;
    // An empty folder gives the defaults: the 4C5L layout, prices printed, and no list generated.
    TTipoLista lido = LeTipoLista(pasta.Pasta());
    EXPECT_EQ(lido.ModeloLista, TModeloLista::tml4C5L);
    EXPECT_TRUE(lido.ImprimirPreco);
    EXPECT_FALSE(lido.GerarLista);

    TTipoLista escolha;
    escolha.ModeloLista = TModeloLista::tml5C7L;
    escolha.ImprimirPreco = false;
    GravaTipoLista(pasta.Pasta(), escolha);
    lido = LeTipoLista(pasta.Pasta());
    EXPECT_EQ(lido.ModeloLista, TModeloLista::tml5C7L);
    EXPECT_FALSE(lido.ImprimirPreco);

    // An existing file in another letter case is the one read and written; an index of no layout
    // falls back to the first.
    test::PastaTemporaria outra;
    // The file's name is in lower case. TIPO_LISTA 7 names no layout, so reading falls back to
    // 4C5L, while SAIR_PRECO=0 is still honoured.
    Cria(outra.Pasta() + "representante.ini",
         "[LISTA_PRECOS]\nTIPO_LISTA=7\nSAIR_PRECO=0\n[MONTAGEM PROMOCAO]\nCONTATO=Fale com Ana\n");
    lido = LeTipoLista(outra.Pasta());
    EXPECT_EQ(lido.ModeloLista, TModeloLista::tml4C5L);
    EXPECT_FALSE(lido.ImprimirPreco);
    EXPECT_EQ(LeContatoCatalogo(outra.Pasta()), "Fale com Ana");
    GravaTipoLista(outra.Pasta(), escolha);
    // Writing goes to the lower-case file already there, so no second file is created beside it,
    // and the next read sees 5C7L.
    EXPECT_FALSE(std::filesystem::exists(outra.Pasta() + "Representante.Ini"));
    EXPECT_EQ(LeTipoLista(outra.Pasta()).ModeloLista, TModeloLista::tml5C7L);
}

TEST(ListaProdutosTest, LargurasDasColunasGuardadas) {
    test::PastaTemporaria pasta;
    // With no stored key, the list is empty. A zero width is kept as written.
    EXPECT_TRUE(LeLargurasColunasCatalogo(pasta.Pasta(), "PRODUTOS").empty());
    GravaLargurasColunasCatalogo(pasta.Pasta(), "PRODUTOS", {110, 0, 260});
    EXPECT_EQ(LeLargurasColunasCatalogo(pasta.Pasta(), "PRODUTOS"), (std::vector<int>{110, 0, 260}));
    EXPECT_TRUE(LeLargurasColunasCatalogo(pasta.Pasta(), "SIMILAR").empty());
    // Each bad value empties the whole list rather than keeping its good part: an empty item, a
    // semicolon separator, a negative width, a non-number, or a width too large.
    for (const char* ruim : {"110,,260", "110;260", "-5,10", "abc", "110,99999"}) {
        ArquivoIni(pasta.Pasta() + "Representante.Ini")
            .GravaTexto("CONSULTA PRODUTOS", "COLUNAS_SIMILAR", ruim);
        EXPECT_TRUE(LeLargurasColunasCatalogo(pasta.Pasta(), "SIMILAR").empty()) << ruim;
    }
}

TEST(ListaProdutosTest, NomesDasImagensDoProduto) {
    test::PastaTemporaria pasta;
    const std::string p = pasta.Pasta();
    Cria(p + "AB123.jpg");
    Cria(p + "AB123 (1).jpg");
    Cria(p + "AB123 (2).jpg");
    Cria(p + "AB123 (10).jpg");
    // Has no space before the parenthesis, so it does not match the " (" separator passed below
    // and is left out.
    Cria(p + "AB123(3).jpg");

    EXPECT_EQ(TrocaExtensaoImagem("AB123.JPG", ".jpg"), "AB123.jpg");
    EXPECT_EQ(TrocaExtensaoImagem("AB123.Jpg", ".png"), "AB123.png");
    // Numbered copies follow the plain file in numeric order, so (10) comes after (2).
    EXPECT_EQ(NomesImagensProduto(p, "AB123.JPG", ")", " ("),
              (std::vector<std::string>{"AB123.jpg", "AB123 (1).jpg", "AB123 (2).jpg", "AB123 (10).jpg"}));
    // An empty image name still yields one entry, the empty name itself.
    EXPECT_EQ(NomesImagensProduto(p, "", ")", " ("), std::vector<std::string>{""});

    EXPECT_EQ(ArquivoImagemProduto(p, "AB123.jpg"), p + "AB123.jpg");
    // A missing picture gives an empty path until fundo_produto.jpg exists in the folder. From
    // then on, that file stands in for a missing picture and for an empty name alike.
    EXPECT_EQ(ArquivoImagemProduto(p, "XX.jpg"), "");
    Cria(p + "fundo_produto.jpg");
    EXPECT_EQ(ArquivoImagemProduto(p, "XX.jpg"), p + "fundo_produto.jpg");
    EXPECT_EQ(ArquivoImagemProduto(p, ""), p + "fundo_produto.jpg");
}

TEST(ListaProdutosTest, FornecedoresPreferencialPrimeiroEComponentesDoKit) {
    test::BancoProdutos banco;
    Conexao& c = banco.Banco();
    c.Executa("INSERT INTO TB_FORNECEDOR_PRODUTO (FORNECEDOR, CODIGOFORNECEDOR, PREFERENCIAL, CODIGOPRODUTO) "
              "VALUES "
              "('BOSCH', 'B-1', 'N', 'K1'), ('ACME', 'A-1', 'N', 'K1'), ('ZETA', 'Z-1', 'S', 'K1'), "
              "('OUTRO', 'O-1', 'S', 'K2')");
    // The code is found despite the surrounding blanks. The preferred supplier ZETA comes first,
    // then the rest by name: ACME before BOSCH. The K2 row is left out.
    const auto fornecedores = FornecedoresProduto(c, " K1 ");
    ASSERT_EQ(fornecedores.size(), 3u);
    EXPECT_EQ(fornecedores[0].FORNECEDOR, "ZETA");
    EXPECT_EQ(fornecedores[1].FORNECEDOR, "ACME");
    EXPECT_EQ(fornecedores[2].CODIGOFORNECEDOR, "B-1");

    c.Executa("INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO_RESUMIDA, UNIDADE) VALUES "
              "('C2', 'REF-C2', 'CORREIA', 'PC')");
    c.Executa("INSERT INTO TB_COMPONENTES (CODIGO_KIT, CODIGO_COMPONENTE, QTDE) VALUES "
              "('K1', 'C2', 2), ('K1', 'C1', 1.5), ('K9', 'C2', 1)");
    // Only K1's rows are returned, in component code order, so C1 comes before C2. C2 is no kit,
    // so asking for its components gives nothing.
    const auto componentes = ComponentesKit(c, "K1");
    ASSERT_EQ(componentes.size(), 2u);
    EXPECT_EQ(componentes[0].CODIGO_COMPONENTE, "C1"); // a component without its product row still shows
    EXPECT_EQ(componentes[0].ORIGINAL, "");
    EXPECT_EQ(componentes[1].DESCRICAO_RESUMIDA, "CORREIA");
    EXPECT_DOUBLE_EQ(componentes[1].QTDE, 2);
    EXPECT_TRUE(ComponentesKit(c, "C2").empty());
}

} // namespace
} // namespace sisrep
