// The entry aids' rules: a list of items added as if typed (all or none, or skipping the refused
// ones), the discounts a product starts with, and the similar products' prices.
#include "common/Erro.h"
#include "orders/GravaPedido.h"
#include "orders/IncluiItensPedido.h"
#include "orders/ProdutoPedido.h"
#include "orders/ProdutosSimilaresPedido.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

class EntradaItens : public ::testing::Test {
protected:
    EntradaItens() : m_conexao(test::CopiaBancoAtual(m_pasta.Pasta())) {
        m_conexao.Executa(
            "INSERT INTO TB_EMPRESA (REGIME, ESTADO) VALUES ('NORMAL', 'SP');"
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, ESTADO, FISICAJURIDICA, CLASSE, REGIME, CALCULAST,"
            " CALCULA_IMPOSTO, CODFAT) VALUES ('000101', 'AUTO PECAS', 'MG', 'Jurídica', 'VAREJO', 'SIMPLES',"
            " 'N', 'S', '10000');"
            "INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, APLICACAO, PRECO, PROMOCAO, EMBALAGEM, DESCONTO01,"
            " DESCONTO02, DESCONTOMX01, DESCONTOMX02, LIBERADO, ESTOQUE, IPI, SIMILAR, DESCONTOAV) VALUES"
            " ('FX100', 'FILTRO', 'GOL', 1.15, 0, 1, 10, 10, 10, 10, 'S', 0, 10, 'G1', 'S'),"
            " ('FX1000', 'FILTRO AR', 'UNO', 100, 0, 6, 0, 0, 10, 5, 'S', 40, 0, 'G1', 'S'),"
            " ('FX200', 'FILTRO OLEO', 'PALIO', 20, 0, 1, 5, 0, 10, 0, 'N', 90, 0, 'G1', 'S'),"
            " ('FX300', 'FILTRO COMB', 'UNO', 30, 0, 1, 0, 0, 0, 0, 'S', 10, 0, 'G2', 'S'),"
            " ('ZERO', 'SEM PRECO', 'X', 0, 0, 1, 0, 0, 0, 0, 'S', 10, 0, NULL, 'S');"
            "INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR) VALUES ('000101', 'FX1000', 90);");
        CabecalhoPedido c;
        c.CODIGOCLIENTE = "000101";
        m_pedido = GravaPedido(m_conexao, c, "05/03/2026", "");
        m_contexto.Perfil.UFCliente = "MG";
        m_contexto.Perfil.ClasseCliente = TClasseCliente::VAREJO;
        m_contexto.Perfil.CalculaSTCliente = false;
        m_cliente.UF = "MG";
        m_cliente.Codigo = 101;
    }

    double Valor(const std::string& sql) {
        Comando c = m_conexao.Prepara(sql);
        return c.Proxima() ? c.RealColuna(0) : -1;
    }

    test::PastaTemporaria m_pasta;
    Conexao m_conexao;
    std::int64_t m_pedido = 0;
    ContextoPedido m_contexto;
    ClienteInclusao m_cliente;
};

TEST_F(EntradaItens, ListaEntraComoDigitadaOuNadaEntra) {
    // Each step rounded as typed: 1.15 less 10 % and 10 % is 0.94; the negotiated 90 takes no discount;
    // 7 of a product sold by 6 are 6.
    const std::vector<ItemInclusao> itens = {{"FX100", 3, 0}, {"FX1000", 7, 5}};
    EXPECT_TRUE(
        IncluiItensPedido(m_conexao, m_pedido, m_contexto, m_cliente, {}, itens, ModoInclusao::TudoOuNada)
            .empty());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 2);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX100'"), 0.94);
    EXPECT_DOUBLE_EQ(Valor("SELECT DESCONTO02 FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX100'"), 10);
    EXPECT_DOUBLE_EQ(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX100'"), 1);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORLIQUIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX1000'"), 90);
    EXPECT_DOUBLE_EQ(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX1000'"), 6);
    EXPECT_DOUBLE_EQ(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX1000'"), 5);

    // One refusal anywhere in a list undoes the whole list, and says which code and why.
    for (const char* ruim : {"NAOEXISTE", "FX200", "ZERO"}) {
        const std::vector<ItemInclusao> lista = {{"FX300", 1, 0}, {ruim, 1, 0}};
        try {
            IncluiItensPedido(m_conexao, m_pedido, m_contexto, m_cliente, {}, lista,
                              ModoInclusao::TudoOuNada);
            ADD_FAILURE() << ruim << " entrou";
        } catch (const ErroSisrep& erro) {
            EXPECT_NE(std::string(erro.what()).find(std::string("o item ") + ruim + " no pedido: "),
                      std::string::npos)
                << erro.what();
        }
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX300'"), 0) << ruim;
    }

    // Skipping the refused ones instead (the items still owed of a distributor's order).
    const auto falhas =
        IncluiItensPedido(m_conexao, m_pedido, m_contexto, m_cliente, {},
                          {{"FX300", 2, 0}, {"FX200", 1, 0}, {"ZERO", 1, 0}}, ModoInclusao::IgnoraFalhas);
    ASSERT_EQ(falhas.size(), 2u);
    EXPECT_EQ(falhas[0].Codigo, "FX200");
    EXPECT_EQ(falhas[0].Motivo, "Produto não liberado para venda.");
    EXPECT_EQ(falhas[1].Motivo, "Produto com preço zerado.");
    EXPECT_EQ(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'FX300'"), 6);
}

TEST_F(EntradaItens, DescontosComQueOProdutoComeca) {
    DadosProdutoPedido p;
    p.DESCONTO = {5, 1, 0, 0, 0, 0, 0};
    p.DESCONTOMX = {10, 2, 0, 0, 0, 0, 0};
    DescontosEntrada entrada;
    entrada.Digitados = {3, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(DescontosIniciais(p, m_contexto, entrada), p.DESCONTO);
    entrada.Maximo = true;
    EXPECT_EQ(DescontosIniciais(p, m_contexto, entrada), p.DESCONTOMX);
    entrada.Padrao = false;
    EXPECT_EQ(DescontosIniciais(p, m_contexto, entrada), entrada.Digitados);
    // A promotion that discounts do not reach starts at zero, locked.
    entrada.Padrao = true;
    p.PROMOCAO = 9;
    EXPECT_TRUE(PromocaoSemDesconto(p, m_contexto));
    EXPECT_EQ(DescontosIniciais(p, m_contexto, entrada), (std::array<double, 7>{}));
    m_contexto.DescontoPromocao = true;
    EXPECT_FALSE(PromocaoSemDesconto(p, m_contexto));
}

TEST_F(EntradaItens, SimilaresDoGrupoComPrecosEEstoque) {
    PerfilConsultaProdutos perfil;
    perfil.UF = "MG";
    perfil.ClasseCliente = "VAREJO";
    perfil.CalculaSTCliente = false;
    ConfiguracaoPrecos configuracao;
    const auto digitado =
        BuscaProdutosPedido(m_conexao, "FX100", true, ParametrosProdutoPedido("MG", 101), configuracao);
    ASSERT_EQ(digitado.size(), 1u);
    const auto similares = ProdutosSimilaresPedido(m_conexao, digitado.front(),
                                                   ParametrosProdutoPedido("MG", 101), perfil, configuracao);
    ASSERT_EQ(similares.size(), 3u) << "o digitado entra com os outros do grupo G1";
    // Released first, by stock; the one not released last.
    EXPECT_EQ(similares[0].CODIGO, "FX1000");
    EXPECT_EQ(similares[1].CODIGO, "FX100");
    EXPECT_EQ(similares[2].CODIGO, "FX200");
    // 1.15 with 10 % and 10 %, each step to two decimals: 0.94; with its 10 % IPI: 1.034.
    EXPECT_DOUBLE_EQ(similares[1].Liquido, 0.94);
    EXPECT_DOUBLE_EQ(similares[1].LiquidoST, 0.94 + 0.094);
    EXPECT_EQ(similares[1].InfEstoque, "Não disponível");
    // The negotiated price stands for the promotion and no discount reaches it.
    EXPECT_DOUBLE_EQ(similares[0].Liquido, 90);
    EXPECT_EQ(similares[2].InfEstoque, "Não liberado");

    // The state surcharge and the cash discount are steps of their own.
    perfil.AdicionalEstado = 2;
    perfil.DescontoAvista = 3;
    LinhaProduto linha = digitado.front();
    linha.ADICIONAL_ESTADO = "S";
    CalculaPrecosSimilar(linha, perfil, configuracao);
    EXPECT_DOUBLE_EQ(linha.Liquido, 0.89); // 0.94 → 0.92 → 0.89
    EXPECT_TRUE(ProdutosSimilaresPedido(m_conexao, LinhaProduto{}, ParametrosProdutoPedido("MG", 101), perfil,
                                        configuracao)
                    .empty());
}

} // namespace
} // namespace sisrep
