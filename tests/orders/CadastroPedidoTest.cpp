// The rules behind the order entry screen: the header's save, reload and end, its checks, the
// payment condition text, the item list, the typed product and the price check.
#include "orders/ClientePedido.h"
#include "orders/CondicaoPagamento.h"
#include "orders/GeraPedidoSaldo.h"
#include "orders/GravaItemPedido.h"
#include "orders/GravaPedido.h"
#include "orders/ItensPedidoTela.h"
#include "orders/ProdutoPedido.h"
#include "orders/RegrasTelaPedido.h"
#include "orders/TotalizaPedido.h"
#include "orders/VerificacaoPreco.h"

#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// Each day count is written with three digits, empty entries are skipped and the results are
// joined with '/'. "0028" keeps its last three digits, and an all-empty list gives "". Reading
// back, an empty text gives a single "0", and "028 DD/A35" keeps only the digits of each part.
TEST(CondicaoPagamento, DiasComTresDigitosEOContrario) {
    EXPECT_EQ(MontaCondicaoPagamento({"30", "60", "90"}), "030/060/090");
    EXPECT_EQ(MontaCondicaoPagamento({"0"}), "000");
    EXPECT_EQ(MontaCondicaoPagamento({"7", "", "120", "0028"}), "007/120/028");
    EXPECT_EQ(MontaCondicaoPagamento({"", ""}), "");
    EXPECT_EQ(CarregaPrazos("030/060/090"), (std::vector<std::string>{"030", "060", "090"}));
    EXPECT_EQ(CarregaPrazos(""), (std::vector<std::string>{"0"}));
    EXPECT_EQ(CarregaPrazos("028 DD/A35"), (std::vector<std::string>{"028", "35"}));
    // Builds 25 terms, "001" then "012" to "035". Reading keeps only 20 of them, the same cap
    // LimitaParcelas puts on 35 while raising 0 to 1.
    std::string longa = "001";
    for (int i = 2; i <= 25; ++i)
        longa += "/0" + std::to_string(10 + i);
    EXPECT_EQ(CarregaPrazos(longa).size(), 20u);
    EXPECT_EQ(LimitaParcelas(0), 1);
    EXPECT_EQ(LimitaParcelas(7), 7);
    EXPECT_EQ(LimitaParcelas(35), 20);
}

// Each case leaves the fields checked before its target valid, so it tests which refusal comes
// first. It also checks which header field the refusal points at.
TEST(ValidaDadosPedido, PrimeiraRecusaNaOrdem) {
    DadosValidacaoPedido ok{"10000", "000101", true, "AUTO PECAS", false, false, "FOB"};
    EXPECT_TRUE(ValidaDadosPedido(ok).Valido());

    struct Caso {
        const char* nome;
        DadosValidacaoPedido dados;
        const char* mensagem;
        CampoCabecalho campo;
    };
    const std::string cep = "Necessário informar cep corretamente.";
    const std::string cliente = "Necessário informar cliente corretamente.";
    const Caso casos[] = {
        {"soma 20",
         {"12000", "000101", true, "X", false, false, "FOB"},
         cep.c_str(),
         CampoCabecalho::CodigoFaturamento},
        {"primeiro 2",
         {"26040", "000101", true, "X", false, false, "FOB"},
         cep.c_str(),
         CampoCabecalho::CodigoFaturamento},
        {"quatro",
         {"1000", "000101", true, "X", false, false, "FOB"},
         cep.c_str(),
         CampoCabecalho::CodigoFaturamento},
        {"sem cliente",
         {"06040", "", false, "", false, false, "FOB"},
         cliente.c_str(),
         CampoCabecalho::Cliente},
        {"nao achado",
         {"15050", "000999", false, "", false, false, "FOB"},
         cliente.c_str(),
         CampoCabecalho::Cliente},
        {"novo sem nome",
         {"00000", "0", false, "", false, false, "FOB"},
         cliente.c_str(),
         CampoCabecalho::Cliente},
        {"a vista sem faixa",
         {"10000", "000101", true, "X", true, false, "FOB"},
         "Necessário informar o desconto a vista corretamente.",
         CampoCabecalho::DescontoAVista},
        {"sem frete",
         {"10000", "000101", true, "X", false, false, ""},
         "Necessário informar o tipo de frete corretamente.",
         CampoCabecalho::TipoFrete},
    };
    for (const Caso& caso : casos) {
        const ValidacaoPedido v = ValidaDadosPedido(caso.dados);
        EXPECT_EQ(v.Mensagem, caso.mensagem) << caso.nome;
        EXPECT_EQ(v.Campo, caso.campo) << caso.nome;
    }
    // A customer without code but with the new customer's name passes.
    EXPECT_TRUE(ValidaDadosPedido({"00000", "0", false, "NOVO LTDA", true, true, "CIF"}).Valido());
}

// The states are positional aggregates of flags. A new order can only be closed or receive
// imported items. While typing, the screen cannot be closed, items cannot be imported, and it
// cannot be deleted or previewed.
TEST(BotoesPedido, SeguemOEstadoDoPedido) {
    EstadoTelaPedido novo;
    BotoesPedido b = DisponibilidadeBotoesPedido(novo);
    EXPECT_FALSE(b.Salvar);
    EXPECT_FALSE(b.Aplicar);
    EXPECT_TRUE(b.Fechar);
    EXPECT_TRUE(b.Importar);
    EXPECT_FALSE(b.Pagamento);

    EstadoTelaPedido digitando{true, true, true, true, false, false};
    b = DisponibilidadeBotoesPedido(digitando);
    EXPECT_TRUE(b.Salvar && b.CancelarAlteracao && b.Aplicar && b.Pagamento);
    EXPECT_FALSE(b.Fechar);
    EXPECT_FALSE(b.Excluir);
    EXPECT_FALSE(b.Visualizar);
    EXPECT_FALSE(b.Importar);

    EstadoTelaPedido gravado{false, true, true, true, true, false};
    b = DisponibilidadeBotoesPedido(gravado);
    EXPECT_TRUE(b.Excluir && b.Visualizar && b.Fechar);
    EXPECT_FALSE(b.Pagamento) << "à vista: the cash tier replaces the payment window";

    EstadoTelaPedido cancelado{false, true, false, true, false, false};
    b = DisponibilidadeBotoesPedido(cancelado);
    EXPECT_FALSE(b.Excluir || b.Aplicar || b.Salvar || b.Pagamento);
    EXPECT_TRUE(b.Visualizar);
}

// m_pasta is declared before m_conexao, so the folder exists when the initializer copies the
// database into it and outlives the connection on destruction.
class CadastroPedidoBanco : public ::testing::Test {
protected:
    CadastroPedidoBanco() : m_conexao(test::CopiaBancoAtual(m_pasta.Pasta())) {
        // The file is thrown away after the test, so skipping disk syncs only makes the writes
        // faster.
        m_conexao.Executa("PRAGMA synchronous = OFF");
        // The user's state PR differs from the customer's MG. FX1000 holds a negotiated price of
        // 90 for 000101. The code PAST'A carries a quote, and FX100 and FX1000 share the similar
        // group G1.
        m_conexao.Executa(
            "INSERT INTO TB_EMPRESA (REGIME, ESTADO) VALUES ('NORMAL', 'SP');"
            "INSERT INTO TB_ESTADO (SIGLA, DESCONTO) VALUES ('MG', 2), ('SP', 0);"
            "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, UF) VALUES (7, 'Ana', 'ANA', 'PR');"
            "INSERT INTO TB_TRANSPORTADORA (CODIGO, RAZAO) VALUES (15, 'RAPIDO SUL');"
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, ESTADO, FISICAJURIDICA, CLASSE, REGIME, CALCULAST,"
            " CALCULA_IMPOSTO, CODFAT, TRANSPORTADORA) VALUES ('000101', 'AUTO PECAS', 'MG', 'Jurídica',"
            " 'VAREJO', 'SIMPLES', 'N', 'S', '06040', 15);"
            "INSERT INTO TB_PRODUTO (IDPRODUTO, CODIGO, ORIGINAL, DESCRICAO, APLICACAO, PRECO, PROMOCAO, "
            "EMBALAGEM,"
            " DESCONTO01, DESCONTOMX01, DESCONTOMX02, LIBERADO, PESO, FORNECEDOR, IPI, SIMILAR) VALUES"
            " (1, 'FX100', 'R-77', 'FILTRO', 'GOL', 1.15, 0, 1, 5, 10, 10, 'S', 0.5, 'FORN A', 10, 'G1'),"
            " (2, 'FX1000', 'R-78', 'FILTRO AR', 'UNO', 100, 0, 6, 0, 10, 5, 'S', 1, 'FORN B', 0, 'G1'),"
            " (3, 'PAST''A', 'X', 'PASTILHA', 'PALIO', 50, 0, 1, 0, 0, 0, 'S', 0, 'FORN A', 0, NULL);"
            "INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR) VALUES ('000101', 'FX1000', 90);");
    }

    // Returns "?" when the query yields no row.
    std::string Texto(const std::string& sql) {
        Comando c = m_conexao.Prepara(sql);
        return c.Proxima() ? c.TextoColuna(0) : "?";
    }
    double Valor(const std::string& sql) {
        Comando c = m_conexao.Prepara(sql);
        return c.Proxima() ? c.RealColuna(0) : -1;
    }
    // False both for a non-NULL value and for no row at all.
    bool Nulo(const std::string& sql) {
        Comando c = m_conexao.Prepara(sql);
        return c.Proxima() && c.Nula(0);
    }

    test::PastaTemporaria m_pasta;
    Conexao m_conexao;
};

TEST_F(CadastroPedidoBanco, GravaNovoAtualizaRecarregaCancelaEExclui) {
    CabecalhoPedido c;
    c.CODIGOCLIENTE = "0";
    c.NovoCliente.RazaoSocial = "NOVO LTDA";
    c.NovoCliente.FisicaJuridica = "Jurídica";
    c.NovoCliente.UF = "MG";
    c.CondicaoPagamento = "030/060";
    c.CODIGOTRANSPORTADORA = 15;
    c.MIFF = true;
    c.APLICAR_PROMOCAO = true;
    c.OBSERVACOES = "ENTREGAR PELA MANHA";
    c.DESCONTO_AVISTA = 3; // not à vista: must not be stored
    // A new header gets a positive id, which is also written back into c.IDPEDIDO. The second save
    // below reuses it to update the same row.
    const auto id = GravaPedido(m_conexao, c, "05/03/2026", "05/03/2026 08:00");
    ASSERT_GT(id, 0);
    EXPECT_EQ(c.IDPEDIDO, id);
    const std::string onde = " FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(id);
    // A NULL in any concatenated column would null the whole text, so these single comparisons
    // also prove that no part is NULL. DATABUSCA is the order date as year, month and day.
    EXPECT_EQ(Texto("SELECT STATUS_PEDIDO || ATIVO || ENVIADO || DATABUSCA || DATAPEDIDO" + onde),
              "AbertoSN2026030505/03/2026");
    EXPECT_EQ(Texto("SELECT CONDICAOPAGAMENTONF || '|' || CONDICAOPAGAMENTOOS" + onde), "030/060|030/060");
    EXPECT_EQ(
        Texto("SELECT CODIGOCLIENTE || RAZAO || UF || MIFF || COTACAO || AVISTA || APLICAR_PROMOCAO" + onde),
        "0NOVO LTDAMGSNNS");
    EXPECT_EQ(Valor("SELECT VALOR" + onde), 0);
    EXPECT_EQ(Valor("SELECT CODIGOTRANSPORTADORA" + onde), 15);
    EXPECT_EQ(Valor("SELECT FILIAL" + onde), 0);
    EXPECT_TRUE(Nulo("SELECT DESCONTO_AVISTA" + onde));
    EXPECT_TRUE(Nulo("SELECT CPF" + onde));
    // Not yet e-mailed: an empty text, not NULL.
    EXPECT_FALSE(Nulo("SELECT EMAIL_ENVIADO" + onde));
    EXPECT_EQ(Texto("SELECT '[' || EMAIL_ENVIADO || ']'" + onde), "[]");
    // The table's triggers put the new order in the open-order queue.
    EXPECT_EQ(Texto("SELECT NOMECLIENTE FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = " + std::to_string(id)),
              "NOVO LTDA");

    c.CODIGOCLIENTE = "000101";
    c.NovoCliente = {};
    c.AVISTA = true;
    c.CondicaoPagamento = "A VISTA 3%";
    c.CODIGOPRAZO = 4;
    c.VALORFRETE = 25.5;
    // Saving again with the same IDPEDIDO updates the row instead of adding one. DATAPEDIDO keeps
    // the first date while DATA_ALTERACAO takes the new one, and the open-order queue follows the
    // new customer name.
    EXPECT_EQ(GravaPedido(m_conexao, c, "06/03/2026", "06/03/2026 08:00"), id);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_PEDIDO"), 1);
    EXPECT_EQ(Texto("SELECT DATAPEDIDO || '|' || DATA_ALTERACAO" + onde), "05/03/2026|06/03/2026");
    EXPECT_EQ(Texto("SELECT NOMECLIENTE FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = " + std::to_string(id)),
              "AUTO PECAS");

    // The term row is inserted after the save, so the 2.5 surcharge comes from TB_PRAZO when the
    // order is loaded. The cash discount of 3 is kept now because the order is à vista.
    m_conexao.Executa("INSERT INTO TB_PRAZO (CODIGO, PRAZO, ACRESCIMO) VALUES (4, '030', 2.5)");
    const auto lido = CarregaPedido(m_conexao, id);
    ASSERT_TRUE(lido);
    EXPECT_EQ(lido->CODIGOCLIENTE, "000101");
    EXPECT_TRUE(lido->AVISTA);
    EXPECT_TRUE(lido->MIFF);
    EXPECT_EQ(lido->DESCONTO_AVISTA, 3);
    EXPECT_EQ(lido->CODIGOPRAZO, 4);
    EXPECT_EQ(lido->AcrescimoPrazo, 2.5);
    EXPECT_EQ(lido->VALORFRETE, 25.5);
    EXPECT_EQ(lido->OBSERVACOES, "ENTREGAR PELA MANHA");
    EXPECT_EQ(lido->CondicaoPagamento, "A VISTA 3%");
    // An id with no order gives an empty result.
    EXPECT_FALSE(CarregaPedido(m_conexao, id + 1));

    CancelaPedido(m_conexao, id, "07/03/2026");
    EXPECT_EQ(Texto("SELECT STATUS_PEDIDO || ATIVO || DATA_ALTERACAO" + onde), "CanceladoC07/03/2026");
    EXPECT_EQ(Texto("SELECT TIPOATUALIZACAO FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = " + std::to_string(id)),
              "C");

    // An item is written first so the delete is seen to remove the order's items along with the
    // header.
    ItemPedido item;
    item.IDPEDIDO = id;
    item.CODIGOPRODUTO = "FX100";
    item.QUANTIDADE = 1;
    item.VALORUNITARIO = item.VALORLIQUIDO = 1;
    GravaItemPedido(m_conexao, item);
    ExcluiPedido(m_conexao, id);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_PEDIDO"), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 0);
    EXPECT_EQ(Texto("SELECT TIPOATUALIZACAO FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = " + std::to_string(id)),
              "E");
}

// An order generated from the distributor's balances: branch −1 and no cash tier (0), the branch
// kept when the entry screen saves it again.
TEST_F(CadastroPedidoBanco, PedidoGeradoDosSaldos) {
    TSessaoSistema sessao;
    sessao.DataAtualizacao = "05/03/2026 08:00";
    // Builds the header from customer 101: billing code 06040, freight FOB and carrier 15.
    const auto id = GeraPedidoSaldo(m_conexao, sessao, 101, "05/03/2026");
    const std::string onde = " FROM TB_PEDIDO WHERE IDPEDIDO = " + std::to_string(id);
    EXPECT_EQ(Valor("SELECT FILIAL" + onde), -1);
    EXPECT_FALSE(Nulo("SELECT DESCONTO_AVISTA" + onde));
    EXPECT_EQ(Valor("SELECT DESCONTO_AVISTA" + onde), 0);
    EXPECT_EQ(Texto("SELECT CODIGOCLIENTE || CODIGOFATURAMENTO || TIPOFRETE || AVISTA" + onde),
              "00010106040FOBN");
    EXPECT_EQ(Valor("SELECT CODIGOTRANSPORTADORA" + onde), 15);

    auto c = CarregaPedido(m_conexao, id);
    ASSERT_TRUE(c);
    CabecalhoPedido tela; // the entry screen builds the header from its fields
    tela.IDPEDIDO = id;
    tela.CODIGOCLIENTE = c->CODIGOCLIENTE;
    // The header built by the screen leaves FILIAL unset, yet the stored −1 survives the save.
    GravaPedido(m_conexao, tela, "06/03/2026", "");
    EXPECT_EQ(Valor("SELECT FILIAL" + onde), -1);
}

TEST_F(CadastroPedidoBanco, ClienteTransportadoraEUFDoVendedor) {
    // Surrounding spaces are trimmed. Any non-digit or an empty text gives no code.
    EXPECT_EQ(CodigoClienteDigitado(" 101 "), 101);
    EXPECT_FALSE(CodigoClienteDigitado("10A"));
    EXPECT_FALSE(CodigoClienteDigitado(""));
    const auto cliente = CarregaClientePedido(m_conexao, 101);
    ASSERT_TRUE(cliente);
    EXPECT_EQ(cliente->CODIGO, "000101");
    EXPECT_EQ(cliente->CODFAT, "06040");
    EXPECT_EQ(cliente->TRANSPORTADORA, 15);
    // The profile combines class VAREJO and regime SIMPLES. CALCULAST 'N' turns off the ST
    // calculation. The seller's state PR is passed, not the customer's MG.
    const PerfilFiscalCliente perfil =
        DefineClasseCliente(DadosFiscaisDoCliente(*cliente), UFUsuario(m_conexao));
    EXPECT_EQ(perfil.ClasseCliente, TClasseCliente::VAREJO_SIMPLES);
    EXPECT_FALSE(perfil.CalculaSTCliente);
    EXPECT_FALSE(CarregaClientePedido(m_conexao, 102));
    // Customer 0 is not searched for and gives nothing, like the missing 102.
    EXPECT_FALSE(CarregaClientePedido(m_conexao, 0));
    EXPECT_EQ(NomeTransportadora(m_conexao, 15), "RAPIDO SUL");
    EXPECT_FALSE(NomeTransportadora(m_conexao, 16));
    EXPECT_EQ(UFUsuario(m_conexao), "PR");
}

TEST_F(CadastroPedidoBanco, ProdutoDigitadoPelaConsultaCompartilhada) {
    // The customer number 101 becomes the zero-padded code used in the tables.
    const ParametrosQrProdutos parametros = ParametrosProdutoPedido("MG", 101);
    EXPECT_EQ(parametros.CLIENTE, "000101");
    const ConfiguracaoPrecos configuracao;

    // Code or reference containing the text, by code.
    auto achados = BuscaProdutosPedido(m_conexao, "FX1", false, parametros, configuracao);
    ASSERT_EQ(achados.size(), 2u);
    EXPECT_EQ(achados[0].CODIGO, "FX100");
    EXPECT_EQ(achados[1].CODIGO, "FX1000");
    EXPECT_EQ(BuscaProdutosPedido(m_conexao, "R-78", false, parametros, configuracao).size(), 1u);
    EXPECT_EQ(BuscaProdutosPedido(m_conexao, "FX100", true, parametros, configuracao).size(), 1u);
    // A quote in the typed code is only text.
    achados = BuscaProdutosPedido(m_conexao, "PAST'A", true, parametros, configuracao);
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_TRUE(BuscaProdutosPedido(m_conexao, "  ", false, parametros, configuracao).empty());

    // The customer's negotiated price stands for the promotion.
    achados = BuscaProdutosPedido(m_conexao, "FX1000", true, parametros, configuracao);
    ASSERT_EQ(achados.size(), 1u);
    const DadosProdutoPedido produto = DadosProdutoDaLinha(achados[0]);
    EXPECT_EQ(produto.PROMOCAO, 90);
    EXPECT_EQ(produto.EMBALAGEM, 6);
    EXPECT_EQ(produto.DESCONTOMX[1], 5);
    EXPECT_EQ(CodigosSimilares(m_conexao, achados[0], parametros), std::vector<std::string>{"FX100"});
}

TEST_F(CadastroPedidoBanco, ItensDaGradeComColunasCalculadas) {
    CabecalhoPedido c;
    c.CODIGOCLIENTE = "000101";
    const auto id = GravaPedido(m_conexao, c, "05/03/2026", "");
    // The customer's own code for FX1000 is shown as CODPRODCLIN on that item only.
    m_conexao.Executa(
        "INSERT INTO TB_CONVCLIENTEPROD (IDCLIENTE, CODPROD, CODPRODCLIN) VALUES (101, 'FX1000', 'MEU-9')");
    ItemPedido a;
    a.IDPEDIDO = id;
    a.CODIGOPRODUTO = "FX1000";
    a.QUANTIDADE = a.QUANTIDADENF = 4;
    a.VALORUNITARIO = 90;
    a.VALORLIQUIDO = 81;
    a.DESPESANF = 1.62;
    a.IPI = 10;
    a.ST = 6;
    a.DESCONTO[0] = 10;
    a.DESCONTO[1] = -2.5;
    GravaItemPedido(m_conexao, a);
    ItemPedido b = a;
    b.CODIGOPRODUTO = "FX100";
    b.QUANTIDADE = b.QUANTIDADENF = 1;
    // NUMEROITEM 0 lets the save number the item, so b becomes 2 after a's 1.
    b.NUMEROITEM = 0;
    b.DESCONTO = {};
    GravaItemPedido(m_conexao, b);

    const auto linhas = ConsultaItensPedido(m_conexao, id, 101, true);
    ASSERT_EQ(linhas.size(), 2u);
    const LinhaItemPedido& l = linhas[0];
    EXPECT_EQ(l.CODIGOPRODUTO, "FX1000");
    EXPECT_EQ(l.NUMEROITEM, 1);
    EXPECT_EQ(l.DESCRICAO, "FILTRO AR-UNO");
    // Net 81 plus the 1.62 expense gives 82.62, and × 4 gives 330.48. The ST columns add 16 over
    // the line, 4 per unit. The description joins product and application with '-'. The discounts
    // are written with four decimals joined by '+'.
    EXPECT_DOUBLE_EQ(l.VALORLIQUIDO, 82.62);
    EXPECT_DOUBLE_EQ(l.ValorTotal, 330.48);
    EXPECT_DOUBLE_EQ(l.UnitarioST, 82.62 + 16.0 / 4);
    EXPECT_DOUBLE_EQ(l.TotalST, 346.48);
    EXPECT_DOUBLE_EQ(l.PesoTotal, 4);
    EXPECT_EQ(l.Descontos, "10,0000+-2,5000+0,0000");
    EXPECT_EQ(l.CODPRODCLIN, "MEU-9");
    EXPECT_FALSE(l.EstaEmPromocao);
    EXPECT_EQ(linhas[1].NUMEROITEM, 2);
    EXPECT_EQ(linhas[1].CODPRODCLIN, "");
}

// The grid's net value carries the term surcharge once per unit, whichever way the billing code
// splits the item, so that its line total is the one the order total counts.
TEST_F(CadastroPedidoBanco, AcrescimoDoPrazoNaGradeComoNoTotalDoPedido) {
    struct Caso {
        const char* codFat;
        double qtdeNF, vlrNF, qtdeOS, vlrOS;
    };
    // Quantity 10 at 100 with a 2 % term surcharge: unit 102, line 1.020 in every split.
    const Caso casos[] = {{"10000", 10, 100, 0, 0},
                          {"06040", 6, 100, 4, 100},
                          {"15050", 10, 50, 10, 50},
                          {"00000", 0, 0, 10, 100}};
    for (const Caso& caso : casos) {
        SCOPED_TRACE(caso.codFat);
        CabecalhoPedido c;
        c.CODIGOCLIENTE = "000101";
        c.CODIGOFATURAMENTO = caso.codFat;
        const auto id = GravaPedido(m_conexao, c, "05/03/2026", "");
        ItemPedido item;
        item.IDPEDIDO = id;
        item.CODIGOPRODUTO = "PAST'A";
        item.QUANTIDADE = 10;
        item.VALORUNITARIO = 100;
        item.VALORLIQUIDO = 100;
        item.QUANTIDADENF = caso.qtdeNF;
        item.VALORNF = caso.vlrNF;
        item.QUANTIDADEOS = caso.qtdeOS;
        item.VALOROS = caso.vlrOS;
        item.DESPESANF = caso.vlrNF * 0.02;
        item.DESPESAOS = caso.vlrOS * 0.02;
        GravaItemPedido(m_conexao, item);
        const auto linhas = ConsultaItensPedido(m_conexao, id, 101, true);
        ASSERT_EQ(linhas.size(), 1u);
        EXPECT_DOUBLE_EQ(linhas[0].VALORLIQUIDO, 102);
        EXPECT_DOUBLE_EQ(linhas[0].ValorTotal, 1020);
        OpcoesTotalizacao opcoes;
        EXPECT_DOUBLE_EQ(TotalizaPedido(m_conexao, id, opcoes).ValorPedido, 1020);
    }
}

TEST_F(CadastroPedidoBanco, VerificacaoDePrecoMinimoEUltimaVenda) {
    DadosProdutoPedido produto;
    produto.CODIGO = "FX100";
    produto.PRECO = 1.15;
    produto.DESCONTOMX = {10, 10, 0, 0, 0, 0, 0};
    ContextoPedido contexto;
    contexto.Perfil.CalculaSTCliente = false;
    contexto.Perfil.CalculaIPICliente = false;

    // Each step rounded: 1.15 → 1.035 → 1.04 → 0.936 → 0.94, never 0.93.
    const VerificacaoPreco v = CalculaVerificacaoPreco(produto, contexto, {10, 10}, 5, 0);
    EXPECT_DOUBLE_EQ(v.Tabela.Bruto, 1.15);
    EXPECT_DOUBLE_EQ(v.Tabela.Liquido, 0.94);
    EXPECT_DOUBLE_EQ(v.Tabela.LiquidoAVista, 0.89);
    EXPECT_DOUBLE_EQ(v.Minimo, 0.94);
    EXPECT_EQ(v.Promocao.Bruto, 0);

    // A promotional price without the company's flag ignores the discounts and is the minimum.
    produto.PRECO = 120;
    produto.PROMOCAO = 100;
    produto.Fiscal.IPI = 10;
    contexto.Perfil.CalculaIPICliente = true;
    // Table 120 less 10 % is 108. The promotion of 100 plus 10 % IPI is 110. The 95 passed last is
    // the desired net price. The equivalent discount of 90 is 10 % against the promotion of 100
    // and 25 % against the list price of 120.
    const VerificacaoPreco p = CalculaVerificacaoPreco(produto, contexto, {10}, 0, 95);
    EXPECT_DOUBLE_EQ(p.Promocao.Liquido, 100);
    EXPECT_DOUBLE_EQ(p.Promocao.ComImposto, 110);
    EXPECT_DOUBLE_EQ(p.Tabela.Liquido, 108);
    EXPECT_DOUBLE_EQ(p.Minimo, 100);
    EXPECT_DOUBLE_EQ(p.Desejado.Liquido, 95);
    EXPECT_DOUBLE_EQ(DescontoEquivalente(90, produto, true), 10);
    EXPECT_DOUBLE_EQ(DescontoEquivalente(90, produto, false), 25);
    // The amount uses a thousands dot and four decimals after the comma.
    EXPECT_EQ(MensagemPrecoMinimo(1234.5), "Preço solicitado menor do que o valor mínimo: R$ 1.234,5000.");

    // The latest sale for 000101 is order 77 at 1.05. The other customer's 9.99 is ignored, and a
    // product never sold to this customer gives nothing.
    m_conexao.Executa("INSERT INTO TB_ULTIMASVENDAS (CLIENTE, PEDIDO, PRODUTO, QUANTIDADE, VALOR, DATA_VENDA,"
                      " DATA_BUSCA) VALUES ('000101', '55', 'FX100', 2, 1.01, '10/01/2026', '20260110'),"
                      " ('000101', '77', 'FX100', 3, 1.05, '02/02/2026', '20260202'),"
                      " ('000102', '78', 'FX100', 3, 9.99, '03/02/2026', '20260203')");
    const auto venda = UltimaVendaCliente(m_conexao, "000101", "FX100");
    ASSERT_TRUE(venda);
    EXPECT_EQ(venda->VALOR, 1.05);
    EXPECT_EQ(venda->PEDIDO, "77");
    EXPECT_FALSE(UltimaVendaCliente(m_conexao, "000101", "FX1000"));
}

} // namespace
} // namespace sisrep
