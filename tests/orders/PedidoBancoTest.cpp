/*
 * Exercises the order code against a copy of the current database in a temporary folder. It covers
 * writing items, totalling an order, freight rules, payment terms and à vista tiers, supplier
 * totals, repricing one order or every open order, status checks and the index on order items. The
 * PedidoBanco fixture seeds one company, MG and SP state rows, customer 000101 in MG and products
 * A1 and A2. Its helpers insert orders and items straight into the tables, so each test starts
 * from known rows. Valor and Texto read back the first column of the first row, or -1 and "?" when
 * the query returns nothing.
 */
#include "orders/AtualizaItensPedido.h"
#include "orders/AtualizaPedidosEmAberto.h"
#include "orders/ErroItemPedido.h"
#include "orders/GravaItemPedido.h"
#include "orders/IndicesPedidos.h"
#include "orders/PrazosPagamento.h"
#include "orders/RecalcularFrete.h"
#include "orders/TotaisFornecedor.h"
#include "orders/TotalizaPedido.h"
#include "orders/VerificaPedido.h"

#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"
#include "support/PlanoConsulta.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

// Progress sink that keeps every logged line and the last gauge position and maximum; both start
// at -1, so a test can tell whether Gauge was called.
class ProgressoGravado : public Progresso {
public:
    void Log(const std::string& linha) override { linhas.push_back(linha); }
    void Gauge(long long posicao, long long maximo) override {
        ultimaPosicao = posicao;
        ultimoMaximo = maximo;
    }
    std::vector<std::string> linhas;
    long long ultimaPosicao = -1, ultimoMaximo = -1;
};

class PedidoBanco : public ::testing::Test {
protected:
    PedidoBanco() : m_conexao(test::CopiaBancoAtual(m_pasta.Pasta())) {
        // Turns off SQLite's syncing to disk for the writes on this copy, which sits in a
        // temporary folder.
        m_conexao.Executa("PRAGMA synchronous = OFF");
        m_conexao.Executa(
            "INSERT INTO TB_EMPRESA (REGIME, ESTADO) VALUES ('DISTRIBUICAO', 'SP');"
            "INSERT INTO TB_ESTADO (SIGLA, DESCONTO) VALUES ('MG', 2), ('SP', 0);"
            "INSERT INTO TB_CLIENTE (CODIGO, RAZAO, ESTADO, FISICAJURIDICA, CLASSE, REGIME, CALCULAST,"
            " CALCULA_IMPOSTO, CODCID) VALUES ('000101', 'AUTO PECAS', 'MG', 'Jurídica', 'ATACADO',"
            " 'NORMAL', 'S', 'S', '3106200');");
        // A1 costs 10 and weighs 0.5, and A2 costs 20 and weighs 1; the weight and total lines
        // checked below come from these.
        Produto("A1", 10, 0, "FORN A", 0.5);
        Produto("A2", 20, 0, "FORN B", 1);
        m_parametros.DataAtualizacao = "01/02/2024 10:00";
        m_parametros.Empresa = {"DISTRIBUICAO", "SP"};
    }

    // Every product gets EMBALAGEM 1, a first maximum discount of 10, and 'S' for à vista, state
    // surcharge, delivery and release.
    void Produto(const std::string& codigo, double preco, double promocao, const std::string& fornecedor,
                 double peso) {
        Comando c = m_conexao.Prepara("INSERT INTO TB_PRODUTO (CODIGO, DESCRICAO, PRECO, PROMOCAO, "
                                      "FORNECEDOR, PESO, EMBALAGEM, DESCONTOMX01,"
                                      " DESCONTOAV, ADICIONAL_ESTADO, TEVEENTREGA, LIBERADO) VALUES (?, "
                                      "'PECA', ?, ?, ?, ?, 1, 10, 'S', 'S',"
                                      " 'S', 'S')");
        c.Texto(1, codigo).Real(2, preco).Real(3, promocao).Texto(4, fornecedor).Real(5, peso);
        c.Executa();
    }

    // Orders start with invoicing code 10000, no à vista, no state surcharge, promotion applied,
    // VALOR 0 and term 0. The returned id is the new row's: 1 for a test's first order, which the
    // messages below show as 000001.
    std::int64_t Pedido(const std::string& status = "Aberto", const std::string& cliente = "000101",
                        double valorFrete = 0) {
        Comando c = m_conexao.Prepara("INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, "
                                      "CODIGOFATURAMENTO, AVISTA, ADICIONAL_ESTADO,"
                                      " APLICAR_PROMOCAO, VALOR, VALORFRETE, CODIGOPRAZO) VALUES (?, ?, "
                                      "'10000', 'N', 'N', 'S', 0, ?, 0)");
        c.Texto(1, status).Texto(2, cliente).Real(3, valorFrete);
        c.Executa();
        return m_conexao.UltimoId();
    }

    // An item as it was written, with values of an older catalogue.
    std::int64_t Item(std::int64_t pedido, const std::string& codigo, double quantidade, double valor,
                      double desconto = 0) {
        ItemPedido item;
        item.IDPEDIDO = pedido;
        item.CODIGOPRODUTO = codigo;
        item.QUANTIDADE = quantidade;
        item.VALORUNITARIO = item.VALORUNITARIO_NF = item.VALORNF = item.VALORLIQUIDO = valor;
        item.QUANTIDADENF = quantidade;
        // The discount goes into slots 0 and 10, as MontaItemPedido fills them.
        item.DESCONTO[0] = item.DESCONTO[10] = desconto;
        return GravaItemPedido(m_conexao, item);
    }

    double Valor(const std::string& sql) {
        Comando c = m_conexao.Prepara(sql);
        return c.Proxima() ? c.RealColuna(0) : -1;
    }

    std::string Texto(const std::string& sql) {
        Comando c = m_conexao.Prepara(sql);
        return c.Proxima() ? c.TextoColuna(0) : "?";
    }

    test::PastaTemporaria m_pasta;
    Conexao m_conexao;
    ParametrosPrecificacao m_parametros;
};

TEST_F(PedidoBanco, ProdutoRepetidoSubstituiALinhaEMantemONumeroDoItem) {
    const auto pedido = Pedido();
    Item(pedido, "A1", 2, 10);
    const auto id = Item(pedido, "A2", 1, 20);
    // The next item number is the highest stored plus one, so two items give 3.
    EXPECT_EQ(PegaNumItemPedido(m_conexao, pedido), 3);

    ItemPedido novo;
    novo.IDPEDIDO = pedido;
    novo.CODIGOPRODUTO = "A2";
    novo.QUANTIDADE = 5;
    novo.VALORUNITARIO = 20;
    // Writing a product already in the order replaces its row: the same id comes back, the old
    // number 2 is written into novo, and there are still two rows.
    EXPECT_EQ(GravaItemPedido(m_conexao, novo), id);
    EXPECT_EQ(novo.NUMEROITEM, 2);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 2);
    EXPECT_EQ(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A2'"), 5);
    EXPECT_EQ(Valor("SELECT NUMEROITEM FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A2'"), 2);

    novo.QUANTIDADE = 0;
    // A zero quantity is refused before the row is touched, so quantity 5 remains.
    EXPECT_THROW(GravaItemPedido(m_conexao, novo), ErroItemPedido);
    EXPECT_EQ(Valor("SELECT QUANTIDADE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A2'"), 5);
}

TEST_F(PedidoBanco, TotalizaRemoveItensSemPrecoEMontaAsLinhas) {
    const auto pedido = Pedido();
    Item(pedido, "A1", 1, 10);
    TotaisPedido t = TotalizaPedido(m_conexao, pedido, {});
    EXPECT_EQ(t.LinhaItens, "1 Item  / 1 Peça");
    EXPECT_EQ(t.LinhaTotal, "Total do Pedido: R$ 10,00");
    EXPECT_EQ(t.LinhaPeso, "Peso Total: 0,500 KG");

    Item(pedido, "A2", 2, 1234.5);
    // VALORUNITARIO 0 makes TotalizaPedido delete this row.
    Item(pedido, "ZZ", 3, 0); // no gross price: dropped
    OpcoesTotalizacao opcoes;
    opcoes.UsaFrete = opcoes.RegraFrete = true;
    opcoes.ValorFrete = 30;
    opcoes.DataAtualizacao = "01/02/2024 10:00";
    // A2's expense, IPI and ST are put in directly so the totals below include them.
    m_conexao.Executa("UPDATE TB_ITENS_PEDIDO SET DESPESANF = 1.2345, IPI = 3.333, ST = 1.114"
                      " WHERE CODIGOPRODUTO = 'A2'");
    t = TotalizaPedido(m_conexao, pedido, opcoes);
    EXPECT_EQ(t.Itens, 2);
    EXPECT_EQ(t.LinhaItens, "2 Itens  / 3 Peças");
    // 10 + 2469 + 30 freight = 2509.00; term 2 × 1.2345 = 2.469 → 2.47; IPI 3.33, ST 1.11.
    EXPECT_EQ(t.LinhaTotal, "Total do Pedido: R$ 2.511,47");
    EXPECT_EQ(t.LinhaTotalImposto, "Total do Pedido C/ Imposto: R$ 2.515,91");
    EXPECT_EQ(t.LinhaPeso, "Peso Total: 2,500 KG");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO"), 2);
    // VALOR keeps the products only, 10 + 2469 = 2479; freight and expenses go to VALORFRETE and
    // DESPESAS.
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM TB_PEDIDO"), 2479);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORFRETE FROM TB_PEDIDO"), 30);
    EXPECT_NEAR(Valor("SELECT DESPESAS FROM TB_PEDIDO"), 2.469, 1e-12);

    // With "Usar Frete:" off the freight is neither counted nor stored.
    opcoes.UsaFrete = false;
    t = TotalizaPedido(m_conexao, pedido, opcoes);
    EXPECT_EQ(t.LinhaTotal, "Total do Pedido: R$ 2.481,47");
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORFRETE FROM TB_PEDIDO"), 0);

    // With no items, the amount lines stop after "R$", the items line is empty and VALOR goes back
    // to 0.
    m_conexao.Executa("DELETE FROM TB_ITENS_PEDIDO");
    t = TotalizaPedido(m_conexao, pedido, opcoes);
    EXPECT_EQ(t.LinhaTotal, "Total do Pedido: R$");
    EXPECT_EQ(t.LinhaTotalImposto, "Total do Pedido C/ Imposto: R$");
    EXPECT_EQ(t.LinhaItens, "");
    EXPECT_EQ(Valor("SELECT VALOR FROM TB_PEDIDO"), 0);
}

TEST_F(PedidoBanco, FreteDaCidadeVenceODoEstadoEAcabaNoMinimo) {
    // Customer 000101 is in MG with city 3106200, so the MG row for that city is chosen over the
    // other MG row; the SP row never applies.
    m_conexao.Executa("INSERT INTO TB_FRETES (UF, CIDADE, VALORFRETE, VALORMINIMO) VALUES"
                      " ('MG', '9999999', 40, 100), ('MG', '3106200', 25, 500), ('SP', '3106200', 99, 9999)");
    const auto pedido = Pedido();
    m_conexao.Executa("UPDATE TB_PEDIDO SET VALOR = 499.99");
    // 499.99 is below the 500 minimum, so freight 25 is charged as FOB and shown.
    RegraFreteAplicada regra = RecalcularFrete(m_conexao, pedido);
    EXPECT_TRUE(regra.RegraFrete);
    EXPECT_DOUBLE_EQ(regra.Frete, 25);
    EXPECT_EQ(regra.TipoFrete, "FOB");
    EXPECT_TRUE(regra.Visivel);

    // A total of exactly the minimum, reached as a sum of doubles, travels free.
    m_conexao.Executa("UPDATE TB_PEDIDO SET VALOR = 0.1 + 0.2 + 499.7");
    regra = RecalcularFrete(m_conexao, pedido);
    EXPECT_DOUBLE_EQ(regra.Frete, 0);
    EXPECT_EQ(regra.TipoFrete, "CIF");
    EXPECT_FALSE(regra.Visivel);

    // Without the city rule the state-wide one applies.
    m_conexao.Executa("DELETE FROM TB_FRETES WHERE CIDADE = '3106200'; UPDATE TB_PEDIDO SET VALOR = 50");
    // The other MG row now applies: 50 is below its minimum of 100, so the freight is 40.
    EXPECT_DOUBLE_EQ(RecalcularFrete(m_conexao, pedido).Frete, 40);

    // A new customer (code 0) has no customer row and so no rule.
    const auto novo = Pedido("Aberto", "0");
    regra = RecalcularFrete(m_conexao, novo);
    EXPECT_FALSE(regra.RegraFrete);
    EXPECT_EQ(regra.TipoFrete, "");
}

TEST_F(PedidoBanco, PrazosEFaixasAVistaPeloTotalDoPedido) {
    m_conexao.Executa(
        "INSERT INTO TB_PRAZO (CODIGO, PRAZO, DESCRICAO, VALORINICIAL, VALORFINAL, ACRESCIMO,"
        " VALORINICIALRETIRA) VALUES (1, '030/060/090', '3X', 1000, 99999.99, 2, 700),"
        " (2, '028', '28D', 0, 500, 0, 0), (3, 'AV', 'A VISTA', 0, 99999.99, 0, 0);"
        "INSERT INTO TB_DESCONTO_AV (CODIGO, DESCRICAO, DESCONTO, PRAZO, VALOR) VALUES"
        " (1, 'AV3', 3, 'A VISTA 3%', 0), (2, 'AV5', 5, 'A VISTA 5%', 1000), (3, 'AV4', 4, 'AV4', 800)");
    const auto pedido = Pedido();
    // Products total 40 × 10 + 20 × 20 = 800.
    Item(pedido, "A1", 40, 10);
    Item(pedido, "A2", 20, 20); // total 800
    EXPECT_DOUBLE_EQ(TotalProdutosPedido(m_conexao, pedido, false), 800);

    std::vector<std::int64_t> codigos;
    for (const auto& p : PrazosPermitidos(m_conexao, pedido, false, false))
        codigos.push_back(p.CODIGO);
    EXPECT_EQ(codigos, (std::vector<std::int64_t>{3, 2})) << "1000–99999.99 is not offered; 0–500 is";
    // With the third argument true the start value is VALORINICIALRETIRA, 700, so term 1 is
    // offered as well.
    const auto prazos = PrazosPermitidos(m_conexao, pedido, true, false);
    ASSERT_EQ(prazos.size(), 3u) << "collecting, the term starts at 700";
    EXPECT_EQ(prazos[0].NumeroParcelas + prazos[1].NumeroParcelas, 4); // 030/060/090 and AV, by PRAZO

    std::vector<std::int64_t> faixas;
    // Only tiers whose VALOR is at most the total qualify: 0 and 800 pass for a total of 800, and
    // 1000 does not.
    for (const auto& d : DescontosAVistaPermitidos(m_conexao, pedido, false))
        faixas.push_back(d.CODIGO);
    EXPECT_EQ(faixas, (std::vector<std::int64_t>{1, 3}));

    // Deleting an item below the 800 minimum removes the chosen tier; the 0 one stays.
    EXPECT_TRUE(DescontoAVistaAindaPermitido(m_conexao, pedido, 3, false));
    // Removing A1 leaves 400, below tier 3's 800.
    m_conexao.Executa("DELETE FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A1'");
    EXPECT_FALSE(DescontoAVistaAindaPermitido(m_conexao, pedido, 3, false));
    EXPECT_TRUE(DescontoAVistaAindaPermitido(m_conexao, pedido, 1, false));
    // A code with no tier row is never allowed.
    EXPECT_FALSE(DescontoAVistaAindaPermitido(m_conexao, pedido, 9, false));
    Item(pedido, "A1", 40, 10);

    // Counting delivered products only, A2 drops out and so does the 800 tier.
    m_conexao.Executa("UPDATE TB_PRODUTO SET TEVEENTREGA = 'N' WHERE CODIGO = 'A2'");
    // With the last argument true only products with TEVEENTREGA 'S' count, leaving A1's 400,
    // which qualifies only for the 0 tier.
    EXPECT_DOUBLE_EQ(TotalProdutosPedido(m_conexao, pedido, true), 400);
    EXPECT_EQ(DescontosAVistaPermitidos(m_conexao, pedido, true).size(), 1u);
}

TEST(PrazosPagamento, ParcelasEPrazoMedio) {
    // PrazoMedio averages the day counts and rounds half up, (28 + 35) / 2 = 31.5 → 32; "AV" and
    // an empty term count as one installment with average 0.
    EXPECT_EQ(NumeroParcelas("030/060/090"), 3);
    EXPECT_EQ(PrazoMedio("030/060/090"), 60);
    EXPECT_EQ(PrazoMedio("028/035"), 32); // 31.5 rounds up
    EXPECT_EQ(NumeroParcelas("AV"), 1);
    EXPECT_EQ(PrazoMedio("AV"), 0);
    EXPECT_EQ(NumeroParcelas(""), 1);
    EXPECT_EQ(PrazoMedio(""), 0);
}

TEST_F(PedidoBanco, TotaisPorFornecedor) {
    const auto pedido = Pedido();
    Item(pedido, "A1", 3, 10);
    Item(pedido, "A2", 2, 20);
    // Totals per supplier, FORN A first here; TOTAL is quantity × value, 3 × 10 = 30, and PECAS
    // counts pieces, 2 for FORN B.
    const auto totais = TotaisPorFornecedor(m_conexao, pedido);
    ASSERT_EQ(totais.size(), 2u);
    EXPECT_EQ(totais[0].FORNECEDOR, "FORN A");
    EXPECT_DOUBLE_EQ(totais[0].TOTAL, 30);
    EXPECT_DOUBLE_EQ(totais[1].PECAS, 2);
}

TEST_F(PedidoBanco, AtualizaItensUsaOCatalogoAtualEONegociado) {
    const auto pedido = Pedido();
    // Stored with discount 5, which the repricing below keeps.
    Item(pedido, "A1", 3, 9.5, 5);
    Item(pedido, "A2", 2, 18);
    m_conexao.Executa("UPDATE TB_PRODUTO SET PRECO = 12 WHERE CODIGO = 'A1';"
                      "INSERT INTO TB_NEGOCIADO (CLIENTE, PRODUTO, VALOR) VALUES ('000101', 'A2', 17.5);"
                      "INSERT INTO TB_PRODUTO (CODIGO, PRECO) VALUES ('A3', 0)");
    Item(pedido, "A3", 1, 5); // its product has lost its price since
    ProgressoGravado progresso;
    // std::nullopt keeps each item's stored discounts. A1 is repriced at the new catalogue price,
    // 12 less 5 % = 11.4. A2 takes the negotiated 17.5 for this customer, also written to
    // PROMOCAOPEDIDO. A3, whose product now has price 0, is removed.
    AtualizaItensPedido(m_conexao, pedido, m_parametros, std::nullopt, &progresso);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A1'"), 11.4);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A2'"), 17.5);
    EXPECT_DOUBLE_EQ(Valor("SELECT PROMOCAOPEDIDO FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A2'"), 17.5);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A3'"), 0);
    // The gauge counts all three items, the removed one included.
    EXPECT_EQ(progresso.ultimaPosicao, 3);
    EXPECT_EQ(progresso.ultimoMaximo, 3);

    // The discounts of "Aplicar" for every item.
    AtualizaItensPedido(m_conexao, pedido, m_parametros, std::array<double, 7>{10, 0, 0, 0, 0, 0, 0});
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A1'"), 10.8);
}

TEST_F(PedidoBanco, ItemSemQuantidadeDeixaOPedidoComoEstava) {
    const auto pedido = Pedido();
    Item(pedido, "A1", 3, 9.5);
    // Inserted with SQL because GravaItemPedido refuses a zero quantity; IDPEDIDO 1 is the order
    // created above.
    m_conexao.Executa(
        "INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, VALORUNITARIO, VALORNF)"
        " VALUES (1, 'A2', 0, 18, 18)");
    try {
        AtualizaItensPedido(m_conexao, pedido, m_parametros);
        ADD_FAILURE() << "aceito";
    } catch (const ErroSisrep& erro) {
        // The message shows the order number padded to six digits and the quantity with a decimal
        // comma.
        EXPECT_STREQ(erro.what(),
                     "Pedido 000001: o item A2 tem quantidade inválida (0,00) e não pode ser recalculado.");
    }
    // A1 keeps 9.5 and no transaction stays open, so A1's repricing was undone along with the
    // failure.
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE CODIGOPRODUTO = 'A1'"), 9.5);
    EXPECT_FALSE(m_conexao.EmTransacao());
}

TEST_F(PedidoBanco, PedidosEmAbertoSaoRecalculadosNumaTransacao) {
    const auto bom = Pedido("Aberto", "000101", 1);
    Item(bom, "A1", 3, 9.5);
    const auto semQuantidade = Pedido();
    Item(semQuantidade, "A2", 1, 18);
    m_conexao.Executa("UPDATE TB_ITENS_PEDIDO SET QUANTIDADE = 0 WHERE CODIGOPRODUTO = 'A2'");
    const auto transmitido = Pedido("Transmitido");
    Item(transmitido, "A1", 1, 9.5);
    m_conexao.Executa(
        "INSERT INTO TB_FRETES (UF, CIDADE, VALORFRETE, VALORMINIMO) VALUES ('MG', '9999999', 15, 100)");

    ProgressoGravado progresso;
    // Returns true although order 2 fails: its error is logged ending in "O pedido não foi
    // alterado." and the other open order is still updated. The transmitted order is left out, so
    // the gauge stops at 2.
    EXPECT_TRUE(AtualizaPedidosEmAberto(m_conexao, m_parametros, progresso));
    EXPECT_EQ(progresso.linhas,
              (std::vector<std::string>{"Atualizando pedidos ainda não transmitidos",
                                        "Pedido 000002: o item A2 tem quantidade inválida (0,00) e não pode "
                                        "ser recalculado. O pedido não "
                                        "foi alterado.",
                                        "Fim da atualização dos pedidos ainda não transmitidos"}));
    EXPECT_EQ(progresso.ultimaPosicao, 2);
    EXPECT_FALSE(m_conexao.EmTransacao());
    // Order 1 is repriced to 3 × 10 = 30, below the MG minimum of 100, so freight is 15;
    // ATUALIZACAO takes m_parametros.DataAtualizacao.
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM TB_PEDIDO WHERE IDPEDIDO = 1"), 30);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORFRETE FROM TB_PEDIDO WHERE IDPEDIDO = 1"), 15);
    EXPECT_EQ(Texto("SELECT ATUALIZACAO FROM TB_PEDIDO WHERE IDPEDIDO = 1"), "01/02/2024 10:00");
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = 2"), 18);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = 3"), 9.5);
}

TEST_F(PedidoBanco, FalhaNaAtualizacaoDosPedidosDesfazTudoENaoLancaErro) {
    const auto pedido = Pedido();
    Item(pedido, "A1", 3, 9.5);
    Pedido();
    // The trigger aborts any update of order 2 with 'disco cheio', failing the whole run.
    m_conexao.Executa("CREATE TRIGGER FALHA BEFORE UPDATE ON TB_PEDIDO WHEN NEW.IDPEDIDO = 2"
                      " BEGIN SELECT RAISE(ABORT, 'disco cheio'); END");
    ProgressoGravado progresso;
    // This failure returns false instead of throwing. It logs the start line and one line carrying
    // the database message, and undoes order 1's repricing as well.
    EXPECT_FALSE(AtualizaPedidosEmAberto(m_conexao, m_parametros, progresso));
    ASSERT_EQ(progresso.linhas.size(), 2u);
    EXPECT_EQ(progresso.linhas[1].rfind("Falha na atualização dos pedidos ainda não transmitidos: ", 0), 0u);
    EXPECT_NE(progresso.linhas[1].find("disco cheio"), std::string::npos);
    EXPECT_DOUBLE_EQ(Valor("SELECT VALORNF FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = 1"), 9.5);
    EXPECT_FALSE(m_conexao.EmTransacao());
}

TEST_F(PedidoBanco, StatusMudadoPorOutraJanelaImpedeAEscrita) {
    const auto pedido = Pedido();
    EXPECT_TRUE(VerificaPedido(m_conexao, pedido).Aberto);
    EXPECT_EQ(VerificaPedido(m_conexao, pedido).Mensagem, "");
    // The status is changed directly in the table; VerificaPedido then reports the order as not
    // open, with the new status, and an unknown id gives "Pedido não localizado.".
    m_conexao.Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Transmitido'");
    const SituacaoPedido situacao = VerificaPedido(m_conexao, pedido);
    EXPECT_FALSE(situacao.Aberto);
    EXPECT_EQ(situacao.Mensagem, "Pedido não está mais em aberto. Novo Status: Transmitido");
    EXPECT_EQ(VerificaPedido(m_conexao, 999).Mensagem, "Pedido não localizado.");
}

TEST_F(PedidoBanco, ItensDeUmPedidoLidosPeloIndice) {
    // Returns the query plan text; a plan naming IDX_ITENS_PEDIDO_PEDIDO uses that index.
    const auto plano = [this](const std::string& sql) { return test::PlanoConsulta(m_conexao, sql); };
    const std::vector<std::string> consultas = {
        "SELECT COALESCE(MAX(NUMEROITEM),0)+1 Ultimo FROM TB_ITENS_PEDIDO WHERE IDPEDIDO = 1",
        "SELECT I.* FROM TB_ITENS_PEDIDO I WHERE (I.IDPEDIDO = 1) ORDER BY I.IDITENSPEDIDO",
        "DELETE FROM TB_ITENS_PEDIDO WHERE (IDPEDIDO = 1) AND (COALESCE(VALORUNITARIO,0) = 0)",
    };
    // The copied database has no such index before CriaIndicesPedidos runs.
    for (const auto& sql : consultas)
        EXPECT_EQ(plano(sql).find("IDX_ITENS_PEDIDO_PEDIDO"), std::string::npos) << sql;
    CriaIndicesPedidos(m_conexao);
    CriaIndicesPedidos(m_conexao); // a second start finds it there
    // Once it is created, each of the three queries filtered by IDPEDIDO uses the index.
    for (const auto& sql : consultas)
        EXPECT_NE(plano(sql).find("IDX_ITENS_PEDIDO_PEDIDO"), std::string::npos) << sql << "\n" << plano(sql);
}

} // namespace
} // namespace sisrep
