// Reading an item file for an order or a promotion list: every kind of bad line gets its reason,
// the good ones their product's own code, quantity and item number.
#include "products/ImportacaoProdutos.h"
#include "BancoProdutos.h"
#include "common/Utf8.h"

#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace sisrep {
namespace {

class ImportacaoProdutosTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_banco.Banco().Executa(
            "INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, PRECO, PROMOCAO) VALUES"
            " ('P001', 'REF1', 'FILTRO', 10, 0), ('P002', 'REF2', 'PASTILHA', 20, 0),"
            " ('P003', 'REF3', 'LAMPADA', 0, 5), ('AB1234', 'AB-12', 'CORREIA', 8, 0),"
            " ('SEMPRECO', 'REF0', 'SEM PRECO', 0, 0), ('NEGOC', 'REFN', 'NEGOCIADO', 0, 0),"
            " ('ANTIGO', 'REFA', 'PRECO ANTERIOR', NULL, NULL), ('ABCDEFGHIJKLMNOPQRS', 'LONGO', 'LONGO', 1, "
            "0),"
            " ('P010', 'REFX', 'MESMA REF 1', 3, 0), ('P009', 'REFX', 'MESMA REF 2', 3, 0);"
            "UPDATE TB_PRODUTO SET PRECO_ANTERIOR = 4 WHERE CODIGO = 'ANTIGO';"
            "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, PRECO, LIBERADO) VALUES ('BLOQ', 'BLOQUEADO', 9, "
            "'N');"
            "INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR, VALOR_OS) VALUES ('000101', 'NEGOC', 7.5, "
            "0);");
    }

    ResultadoImportacao Le(const std::vector<std::string>& linhas,
                           TipoImportacao tipo = TipoImportacao::tiItemPedido, int chave = 0,
                           std::int64_t cliente = 0) {
        ParametrosImportacao p;
        p.Tipo = tipo;
        p.Opcoes.chave = chave;
        p.Cliente = cliente;
        p.Arquivo = "/tmp/itens.txt";
        return ValidaImportacao(m_banco.Banco(), linhas, p);
    }

    test::BancoProdutos m_banco;
};

TEST_F(ImportacaoProdutosTest, CadaLinhaDeUmPedido) {
    const std::string formato = ") Tamanho do código, quantidade ou número do item inválido";
    const std::string naoExiste = ") Produto não Existe na Base de dados ou tem o preço zerado.";
    struct Caso {
        std::string linha;
        std::string codigo; ///< the product taken, or empty when refused
        double quantidade = 0;
        std::int64_t item = 0;
        std::string erro;
    };
    const std::vector<Caso> casos = {
        {"P001;30", "P001", 30, 0, ""},
        {"  P002 ; 5 ; 7  ", "P002", 5, 7, ""},
        {"P002;5;7;9", "P002", 5, 0, ""},
        {"p001;2,5", "P001", 2.5, 0, ""},
        {"AB-12.3/4;1", "AB1234", 1, 0, ""},
        {"P003;1", "P003", 1, 0, ""},
        {"ANTIGO;1", "ANTIGO", 1, 0, ""},
        {"ABCDEFGHIJKLMNOPQRS;1", "ABCDEFGHIJKLMNOPQRS", 1, 0, ""},
        {"P001", "", 0, 0, "(P001" + formato},
        {"P001;", "", 0, 0, "(P001" + formato},
        {"P001;1.234,5", "", 0, 0, "(P001" + formato},
        {"P001;abc", "", 0, 0, "(P001" + formato},
        {"P001;1;x", "", 0, 0, "(P001" + formato},
        {"P001;1;-2", "", 0, 0, "(P001" + formato},
        {"ABCDEFGHIJKLMNOPQRST;1", "", 0, 0, "(ABCDEFGHIJKLMNOPQRST" + formato},
        {";1", "", 0, 0, "(" + formato},
        {"P001;-3", "", 0, 0, "(P001) Quantidade deve ser maior que zero"},
        {"P001;0", "", 0, 0, "(P001) Quantidade deve ser maior que zero"},
        {"P001;1000000", "", 0, 0, "(P001) Quantidade maior que a permitida (999.999,99)"},
        {"NAOEXISTE;1", "", 0, 0, "(NAOEXISTE" + naoExiste},
        {"SEMPRECO;1", "", 0, 0, "(SEMPRECO" + naoExiste},
        {"NEGOC;1", "", 0, 0, "(NEGOC" + naoExiste},
        {"BLOQ;1", "", 0, 0, "(BLOQ) Produto não liberado para venda."},
        {"", "", 0, 0, "Linha em Branco"},
        {"   \t ", "", 0, 0, "Linha em Branco"},
    };
    for (const Caso& caso : casos) {
        const ResultadoImportacao r = Le({caso.linha});
        if (caso.codigo.empty()) {
            ASSERT_TRUE(r.Linhas.empty()) << caso.linha;
            ASSERT_EQ(r.Erros.size(), 1u) << caso.linha;
            EXPECT_EQ(r.Erros[0].LINHA, 1) << caso.linha;
            EXPECT_EQ(r.Erros[0].ERRO, caso.erro) << caso.linha;
            EXPECT_EQ(r.Erros[0].ARQUIVO, "itens.txt");
        } else {
            ASSERT_TRUE(r.Erros.empty()) << caso.linha << ": " << r.Erros[0].ERRO;
            ASSERT_EQ(r.Linhas.size(), 1u) << caso.linha;
            EXPECT_EQ(r.Linhas[0].CODIGO, caso.codigo) << caso.linha;
            EXPECT_DOUBLE_EQ(r.Linhas[0].Saldo, caso.quantidade) << caso.linha;
            EXPECT_EQ(r.Linhas[0].ItemPedido, caso.item) << caso.linha;
        }
    }
    // A code of 40 characters: the message keeps its reason whole within 90 characters.
    const ResultadoImportacao longo = Le({std::string(40, 'Z') + ";1"});
    ASSERT_EQ(longo.Erros.size(), 1u);
    EXPECT_EQ(TamanhoCaracteres(longo.Erros[0].ERRO), 90u);
    EXPECT_TRUE(
        longo.Erros[0].ERRO.ends_with("...) Tamanho do código, quantidade ou número do item inválido"));
}

TEST_F(ImportacaoProdutosTest, ProdutoRepetidoRecusaAsDuasLinhasEATerceiraEntra) {
    // P002 on lines 1 and 4; P001 on lines 3 and 7 (written differently), and again on line 9.
    const ResultadoImportacao r =
        Le({"P002;1", "", "P001;3", "P002;4", "NAOEXISTE;1", "", "P-001;7", "P003;1", "P.001;9;4"});
    ASSERT_EQ(r.Linhas.size(), 2u);
    EXPECT_EQ(r.Linhas[0].Linha, 8);
    EXPECT_EQ(r.Linhas[0].CODIGO, "P003");
    EXPECT_EQ(r.Linhas[1].Linha, 9);
    EXPECT_EQ(r.Linhas[1].CODIGO, "P001");
    EXPECT_DOUBLE_EQ(r.Linhas[1].Saldo, 9);
    EXPECT_EQ(r.Linhas[1].ItemPedido, 4);
    std::vector<std::pair<std::int64_t, std::string>> erros;
    for (const ErroImportacao& e : r.Erros)
        erros.emplace_back(e.LINHA, e.ERRO);
    const std::vector<std::pair<std::int64_t, std::string>> esperados = {
        {1, "(P002) Produto duplicado na Linha : 4"},
        {2, "Linha em Branco"},
        {3, "(P001) Produto duplicado na Linha : 7"},
        {4, "(P002) Produto duplicado na Linha : 1"},
        {5, "(NAOEXISTE) Produto não Existe na Base de dados ou tem o preço zerado."},
        {6, "Linha em Branco"},
        {7, "(P001) Produto duplicado na Linha : 3"}};
    EXPECT_EQ(erros, esperados);
}

TEST_F(ImportacaoProdutosTest, ReferenciaNegociadoEListaDePromocao) {
    // By reference the row keeps the product's own code; a shared reference takes the lowest code.
    const ResultadoImportacao porReferencia =
        Le({"REF2;3", "refx;1", "AB-12;2", "P001;1"}, TipoImportacao::tiItemPedido, 1);
    ASSERT_EQ(porReferencia.Linhas.size(), 2u);
    EXPECT_EQ(porReferencia.Linhas[0].CODIGO, "P002");
    EXPECT_EQ(porReferencia.Linhas[1].CODIGO, "P009");
    // The removed characters leave the file's code only: "AB12" is no stored reference, nor a code one.
    ASSERT_EQ(porReferencia.Erros.size(), 2u);
    EXPECT_EQ(porReferencia.Erros[0].ERRO,
              "(AB12) Produto não Existe na Base de dados ou tem o preço zerado.");
    EXPECT_EQ(porReferencia.Erros[1].LINHA, 4);

    // The customer's negotiated price is a price.
    EXPECT_EQ(Le({"NEGOC;2"}, TipoImportacao::tiItemPedido, 0, 101).Linhas.size(), 1u);
    EXPECT_TRUE(Le({"NEGOC;2"}, TipoImportacao::tiItemPedido, 0, 102).Linhas.empty());

    // A promotion list: one code per line, no quantity, and no price needed.
    const ResultadoImportacao promocao =
        Le({"P001", "SEMPRECO", "P001;5", std::string(20, 'A'), "NAOEXISTE", "BLOQ"},
           TipoImportacao::tiItemPromocao);
    ASSERT_EQ(promocao.Linhas.size(), 3u);
    EXPECT_EQ(promocao.Linhas[1].CODIGO, "SEMPRECO");
    EXPECT_DOUBLE_EQ(promocao.Linhas[0].Saldo, 0);
    ASSERT_EQ(promocao.Erros.size(), 3u);
    EXPECT_EQ(promocao.Erros[0].ERRO, "(P001;5) Produto não Existe na Base de dados ou tem o preço zerado.");
    EXPECT_EQ(promocao.Erros[1].ERRO, "(" + std::string(20, 'A') + ") Tamanho do código inválido");
}

TEST_F(ImportacaoProdutosTest, OpcoesDeRemocaoEOutraPaginaDeCodigos) {
    ParametrosImportacao p;
    p.Opcoes.ponto = p.Opcoes.traco = p.Opcoes.barras = p.Opcoes.invertidas = true;
    EXPECT_EQ(LimpaCodigoImportado("AB-12.3/4\\", p.Opcoes.CaracteresRemovidos()), "AB1234");
    p.Opcoes.traco = false;
    EXPECT_EQ(LimpaCodigoImportado("AB-12.3/4", p.Opcoes.CaracteresRemovidos()), "AB-1234");
    // A code written in another 8-bit page arrives with letters of this one: each goes to its plain
    // likeness, and what has none goes away.
    EXPECT_EQ(LimpaCodigoImportado("pÇ001€", ""), "pC001E");
    EXPECT_EQ(LimpaCodigoImportado("P\x01\"001\"", ""), "P001");
    p.Arquivo = "x.txt";
    const ResultadoImportacao r = ValidaImportacao(m_banco.Banco(), {"AB-12.3/4;1"}, p);
    ASSERT_EQ(r.Erros.size(), 1u) << "sem remover o traço, AB-1234 não existe";
    EXPECT_EQ(r.Erros[0].ERRO, "(AB-1234) Produto não Existe na Base de dados ou tem o preço zerado.");
}

// The quantity of a line is rounded to the product's sales multiple as the quantity field rounds a
// typed one, and every change is listed with the file's errors; the line is still taken.
TEST_F(ImportacaoProdutosTest, QuantidadeArredondadaAoMultiploEListada) {
    m_banco.Banco().Executa("INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, PRECO, EMBALAGEM) VALUES"
                            " ('M2', 'PAR', 5, 2), ('M6', 'CAIXA', 5, 6), ('M10', 'GRANDE', 5, 10);");
    const ResultadoImportacao r = Le({"M2;2,5", "M6;3", "P001;2,555", "M10;999996", "M6;12;4", "M2;4"});
    ASSERT_EQ(r.Linhas.size(), 1u);
    EXPECT_EQ(r.Linhas[0].CODIGO, "P001");
    EXPECT_DOUBLE_EQ(r.Linhas[0].Saldo, 2.56); // two decimals, as the field keeps them; no multiple
    std::vector<std::pair<std::int64_t, std::string>> erros;
    for (const ErroImportacao& e : r.Erros)
        erros.emplace_back(e.LINHA, e.ERRO);
    // A change goes with its line: lines 1 and 2 are dropped by their duplicates on lines 6 and 5.
    const std::vector<std::pair<std::int64_t, std::string>> esperados = {
        {1, "(M2) Produto duplicado na Linha : 6"},
        {2, "(M6) Produto duplicado na Linha : 5"},
        {4, "(M10) Quantidade maior que a permitida (999.999,99)"},
        {5, "(M6) Produto duplicado na Linha : 2"},
        {6, "(M2) Produto duplicado na Linha : 1"}};
    EXPECT_EQ(erros, esperados);

    const ResultadoImportacao unica = Le({"M2;2,5", "M6;3", "M2x;1"});
    std::vector<std::pair<std::int64_t, std::string>> avisos;
    for (const ErroImportacao& e : unica.Erros)
        avisos.emplace_back(e.LINHA, e.ERRO);
    const std::vector<std::pair<std::int64_t, std::string>> listados = {
        {1, "(M2) Quantidade alterada de 2,50 para 2,00 devido ao múltiplo de venda ser 2,00"},
        {2, "(M6) Quantidade alterada de 3,00 para 6,00 devido ao múltiplo de venda ser 6,00"},
        {3, "(M2x) Produto não Existe na Base de dados ou tem o preço zerado."}};
    EXPECT_EQ(avisos, listados);
    ASSERT_EQ(unica.Linhas.size(), 2u);
    EXPECT_DOUBLE_EQ(unica.Linhas[1].Saldo, 6);
}

// Codes are matched as stored, so a product whose code has lower-case letters can be imported; a code
// written in another case finds the one product that answers to it.
TEST_F(ImportacaoProdutosTest, CodigosComoGuardados) {
    m_banco.Banco().Executa(
        "INSERT INTO TB_PRODUTO (CODIGO, ORIGINAL, DESCRICAO, PRECO) VALUES"
        " ('ab10', 'refy', 'MINUSCULO', 5), ('xy1', 'R7', 'UM', 5), ('XY1', 'R8', 'OUTRO', 5);");
    struct Caso {
        std::string linha;
        int chave;
        std::string codigo; ///< empty: not found
    };
    const std::vector<Caso> casos = {
        {"ab10;1", 0, "ab10"}, {"AB10;1", 0, "ab10"}, {"xy1;1", 0, "xy1"},   {"XY1;1", 0, "XY1"},
        {"Xy1;1", 0, ""},      {"refy;1", 1, "ab10"}, {"REFY;1", 1, "ab10"}, {"p001;1", 0, "P001"},
    };
    for (const Caso& c : casos) {
        ParametrosImportacao p;
        p.Opcoes.chave = c.chave;
        p.Arquivo = "x.txt";
        const ResultadoImportacao r = ValidaImportacao(m_banco.Banco(), {c.linha}, p);
        if (c.codigo.empty()) {
            EXPECT_TRUE(r.Linhas.empty()) << c.linha;
        } else {
            ASSERT_EQ(r.Linhas.size(), 1u) << c.linha;
            EXPECT_EQ(r.Linhas[0].CODIGO, c.codigo) << c.linha;
        }
    }
}

TEST_F(ImportacaoProdutosTest, ArquivoDeCemMilLinhas) {
    test::PastaTemporaria pasta;
    const std::string arquivo = pasta.Arquivo("grande.txt");
    {
        std::ofstream saida(arquivo, std::ios::binary);
        for (int k = 1; k <= 100000; ++k)
            saida << (k == 50000 ? std::string("P001") : "X" + std::to_string(k)) << ";1\r\n";
    }
    const std::vector<std::string> linhas = LeLinhasArquivoImportacao(arquivo);
    ASSERT_EQ(linhas.size(), 100000u);
    const ResultadoImportacao r = Le(linhas);
    ASSERT_EQ(r.Linhas.size(), 1u);
    EXPECT_EQ(r.Linhas[0].Linha, 50000);
    ASSERT_EQ(r.Erros.size(), 99999u);
    EXPECT_EQ(r.Erros.back().LINHA, 100000);
    EXPECT_EQ(r.Erros.back().ERRO, "(X100000) Produto não Existe na Base de dados ou tem o preço zerado.");
}

} // namespace
} // namespace sisrep
