/*
 * Checks the migration steps. ComandoNotaVersao's SQL text and the 19 version notes stored at
 * version 81 are checked first. Rows written at version 1 must reach version 81 with their new
 * columns filled. The TB_PEDIDO triggers must keep TB_PEDIDOSABERTO at one queue row per order.
 * GatilhosPedidoTest starts each case from a version-81 base with fixed clients and reads the
 * queue back as pipe-joined lines.
 */
#include "database/PassosMigracao.h"

#include "BaseDeTeste.h"
#include "database/NotaVersao.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <map>
#include <set>

namespace sisrep {
namespace {

using test::CriaBaseNaVersao;
using test::PastaTemporaria;
using test::TextoConsulta;

// Single quotes in the text are doubled ('digitação' becomes ''digitação''). VERSAO is '1.01.021',
// which none of the arguments supply.
TEST(PassosMigracaoTest, ComandoNotaVersaoMontaOInsertComAspasDobradas) {
    EXPECT_EQ(
        ComandoNotaVersao("22/06/2017", "Nova funcionalidade", "Tecla F5 na 'digitação'"),
        "INSERT INTO     TB_VERSOES (    VERSAO,    DATA,    TITULO,    HISTORICO ) VALUES ( '1.01.021', "
        "'22/06/2017', 'Nova funcionalidade', 'Tecla F5 na ''digitação''');");
}

// 3+1+1+9+1+1+1+2 notes per date add up to the 19 counted. All 19 must share version 1.01.021 and
// LIDA 'N' and have distinct non-empty texts.
TEST(PassosMigracaoTest, GravaAsDezenoveNotasDeVersao) {
    PastaTemporaria pasta;
    CriaBaseNaVersao(pasta.Arquivo("DADOS.FRM"), 81);
    Conexao conexao(pasta.Arquivo("DADOS.FRM"));

    std::map<std::string, int> porData;
    std::set<std::string> titulos;
    std::set<std::string> textos;
    Comando notas =
        conexao.Prepara("SELECT VERSAO, DATA, TITULO, HISTORICO, LIDA FROM TB_VERSOES ORDER BY ID");
    int total = 0;
    while (notas.Proxima()) {
        ++total;
        EXPECT_EQ(notas.TextoColuna(0), "1.01.021");
        EXPECT_EQ(notas.TextoColuna(4), "N");
        ++porData[notas.TextoColuna(1)];
        titulos.insert(notas.TextoColuna(2));
        EXPECT_FALSE(notas.TextoColuna(3).empty());
        textos.insert(notas.TextoColuna(3));
    }
    EXPECT_EQ(total, 19);
    EXPECT_EQ(textos.size(), 19u) << "cada nota tem o seu texto";
    EXPECT_EQ(porData, (std::map<std::string, int>{{"19/06/2017", 3},
                                                   {"22/06/2017", 1},
                                                   {"27/06/2017", 1},
                                                   {"30/06/2017", 9},
                                                   {"17/07/2017", 1},
                                                   {"24/07/2017", 1},
                                                   {"19/08/2018", 1},
                                                   {"01/01/2019", 2}}));
    EXPECT_EQ(titulos, (std::set<std::string>{"Novas funcionalidades", "Nova funcionalidade", "Correção"}));
    EXPECT_EQ(textos.count("Abrir a consulta de produtos usando a tecla F5 durante a digitação de pedido."),
              1u);
    EXPECT_EQ(textos.count("Ranking dos 500 produtos mais vendidos nos últimos 6 meses."), 1u);
}

// Rows written before the update survive the product rebuild of step 13 and the width rebuild of
// step 39, and the steps fill the new columns as the program expects.
TEST(PassosMigracaoTest, DadosDaVersao1ChegamA81ComAsColunasNovasPreenchidas) {
    PastaTemporaria pasta;
    const std::string caminho = pasta.Arquivo("DADOS.FRM");
    {
        Conexao conexao(caminho, true);
        // Turning synchronous writes off only speeds the setup, since the file is not needed after
        // a crash.
        conexao.Executa("PRAGMA synchronous = OFF");
        // Creates the version-1 schema and fills it directly, so AplicaPassos starts from version
        // 1.
        CriaEsquemaBase(conexao);
        conexao.Executa(R"(
            INSERT INTO TB_USUARIO (CODIGO, NOME, ATUALIZACAO) VALUES (7, 'Vendedor', '01/02/2024 10:00:00');
            INSERT INTO TB_PRODUTO (IDPRODUTO, CODIGO, DESCRICAO, APLICACAO, PRECO, SIMILAR)
                VALUES (10, 'AB-123456789012', 'PASTILHA DE FREIO', 'GOL 1.0 96/2005', 45.9, 'S1');
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO, FANTASIA, DESCONTO01, DESCONTO07)
                VALUES ('100', 'Auto Peças Silva Ltda', 'Silva', 5, 1.5);
            INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO, FANTASIA)
                VALUES (3, '100', 91.8, 'Aberto', 'Um nome fantasia que passa de trinta letras');
            INSERT INTO TB_ITENS_PEDIDO (IDITENSPEDIDO, IDPEDIDO, CODIGOPRODUTO, QUANTIDADE, VALORUNITARIO)
                VALUES (21, 3, 'AB-123456789012', 2, 45.9);
            INSERT INTO TB_ITENS_PEDIDO (IDITENSPEDIDO, IDPEDIDO, CODIGOPRODUTO) VALUES (22, 3, 'CD-1');
            DELETE FROM TB_ITENS_PEDIDO WHERE IDITENSPEDIDO = 22;
            INSERT INTO TB_PRAZO (CODIGO, PRAZO, VALORINICIAL, VALORFINAL) VALUES (1, '30/60', 150, 9999);
        )");
        // Runs every step from version 1 with an empty third argument. The returned 81 is the
        // final version.
        EXPECT_EQ(AplicaPassos(conexao, 1, {}), 81);
    }
    Conexao conexao(caminho);
    // DESCRICAO_RESUMIDA and DESCRICAO_BUSCA are DESCRICAO, a space, and APLICACAO. The product
    // also gains defaults such as NEGOCIADO 'N' and prices of 0.0.
    EXPECT_EQ(
        TextoConsulta(conexao,
                      "SELECT CODIGO || '|' || DESCONTOCLIENTE || '|' || DESCRICAO_RESUMIDA || '|' || "
                      "DESCRICAO_BUSCA || '|' || NEGOCIADO || '|' || IMPRIME_FOTO || '|' || "
                      "PRECO_ANTERIOR || '|' || DESCONTO_GRUPO FROM TB_PRODUTO WHERE IDPRODUTO = 10"),
        "AB-123456789012|S|PASTILHA DE FREIO GOL 1.0 96/2005|PASTILHA DE FREIO GOL 1.0 96/2005|N|S|0.0|0.0");
    // DESCONTO_OS01 and DESCONTO_OS07 take the values of DESCONTO01 (5) and DESCONTO07 (1.5).
    EXPECT_EQ(TextoConsulta(conexao,
                            "SELECT CONCEITO || '|' || CALCULA_IMPOSTO || '|' || DESCONTO_OS01 || '|' || "
                            "DESCONTO_OS07 FROM TB_CLIENTE"),
              "A|S|5.0|1.5");
    // FANTASIA keeps its first 30 characters: "Um nome fantasia que passa de ", including the
    // trailing space.
    EXPECT_EQ(TextoConsulta(conexao,
                            "SELECT FANTASIA || '|' || DESCONTOMANGA || '|' || CODIGOPRAZO || '|' || MIFF "
                            "|| '|' || VALORFRETE || '|' || ADICIONAL_ESTADO || '|' || APLICAR_PROMOCAO "
                            "FROM TB_PEDIDO"),
              "Um nome fantasia que passa de |N|0.0|N|0.0|S|S");
    // VALORUNITARIO_NF and VALORUNITARIO_OS copy VALORUNITARIO, 45.9.
    EXPECT_EQ(TextoConsulta(conexao, "SELECT CODIGOPRODUTO || '|' || DESPESANF || '|' || ALTERADO || '|' || "
                                     "VALORUNITARIO_NF || '|' || VALORUNITARIO_OS || '|' || NUMEROITEM FROM "
                                     "TB_ITENS_PEDIDO WHERE IDITENSPEDIDO = 21"),
              "AB-123456789012|0.0|N|45.9|45.9|0");
    // The id of the deleted item is not handed out again after the width rebuild.
    conexao.Executa("INSERT INTO TB_ITENS_PEDIDO (IDPEDIDO, CODIGOPRODUTO) VALUES (3, 'NOVO')");
    // 23 rather than 22 shows the AUTOINCREMENT sequence survived the table rebuild.
    EXPECT_EQ(conexao.UltimoId(), 23);
    // VALORINICIALRETIRA takes the value of VALORINICIAL, 150.
    EXPECT_EQ(TextoConsulta(conexao, "SELECT VALORINICIALRETIRA FROM TB_PRAZO"), "150.0");
    EXPECT_EQ(TextoConsulta(conexao, "SELECT BALCAO || PERCENTUAL FROM TB_ACESSO"), "NN");
    // After the steps, the queue holds version-1 order 3 with the client's RAZAO as its name.
    EXPECT_EQ(TextoConsulta(conexao, "SELECT NOMECLIENTE FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = 3"),
              "Auto Peças Silva Ltda");
    // The user's ATUALIZACAO value reads back as empty text after the steps.
    EXPECT_EQ(TextoConsulta(conexao, "SELECT ATUALIZACAO FROM TB_USUARIO"), "");
}

// The order triggers keep the open-order queue: one row per order, refreshed on change.
class GatilhosPedidoTest : public ::testing::Test {
protected:
    // Client '500' appears twice with different names, to show which row the triggers pick. Client
    // '600' has a NULL RAZAO.
    void SetUp() override {
        CriaBaseNaVersao(m_pasta.Arquivo("DADOS.FRM"), 81);
        m_conexao = std::make_unique<Conexao>(m_pasta.Arquivo("DADOS.FRM"));
        m_conexao->Executa(R"(
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('100', 'Auto Peças Silva Ltda');
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('500', 'Primeiro cadastro');
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('500', 'Cadastro repetido');
            INSERT INTO TB_CLIENTE (CODIGO, RAZAO) VALUES ('600', NULL);
        )");
    }

    // One line per queue row, ordered by IDPEDIDO. A NULL VALORPEDIDO prints as "null" so it can
    // be told apart from 0.
    std::vector<std::string> Fila() {
        Comando fila =
            m_conexao->Prepara("SELECT IDPEDIDO, IDINTERNO, ENVIADO, CODIGOCLIENTE, NOMECLIENTE, "
                               "VALORPEDIDO, TIPOATUALIZACAO FROM TB_PEDIDOSABERTO ORDER BY IDPEDIDO");
        std::vector<std::string> linhas;
        while (fila.Proxima())
            linhas.push_back(fmt::format("{}|{}|{}|{}|{}|{}|{}", fila.InteiroColuna(0), fila.InteiroColuna(1),
                                         fila.TextoColuna(2), fila.TextoColuna(3), fila.TextoColuna(4),
                                         fila.Nula(5) ? "null" : fmt::format("{}", fila.RealColuna(5)),
                                         fila.TextoColuna(6)));
        return linhas;
    }

    PastaTemporaria m_pasta;
    std::unique_ptr<Conexao> m_conexao;
};

// The client's RAZAO wins over the order's own RAZAO (order 1). The order's RAZAO is used when the
// client is unknown (order 2) or its RAZAO is NULL (order 4). With neither, the name is empty
// (order 3). For the duplicated code '500', the first client row is used.
TEST_F(GatilhosPedidoTest, InclusaoDeixaUmaLinhaComONomeDoCliente) {
    m_conexao->Executa(R"(
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO, RAZAO) VALUES (1, '100', 10, 'Aberto', 'X');
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO, RAZAO) VALUES (2, '200', 20, 'Aberto', 'Oficina');
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (3, '300', 30, 'Aberto');
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO, RAZAO) VALUES (4, '600', 40, 'Aberto', 'Sem razão');
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (5, '500', 50, 'Aberto');
    )");
    EXPECT_EQ(Fila(), (std::vector<std::string>{
                          "1|0|N|100|Auto Peças Silva Ltda|10|A",
                          "2|0|N|200|Oficina|20|A",
                          "3|0|N|300||30|A",
                          "4|0|N|600|Sem razão|40|A",
                          "5|0|N|500|Primeiro cadastro|50|A",
                      }));
}

// A new order replaces an old queue row with the same IDPEDIDO. IDINTERNO goes back to 0, ENVIADO
// to 'N' and the type to 'A'.
TEST_F(GatilhosPedidoTest, InclusaoSubstituiALinhaAntigaDoMesmoPedido) {
    m_conexao->Executa(
        "INSERT INTO TB_PEDIDOSABERTO (IDPEDIDO, IDINTERNO, ENVIADO, NOMECLIENTE, TIPOATUALIZACAO) "
        "VALUES (7, 99, 'S', 'antigo', 'E')");
    m_conexao->Executa("INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR) VALUES (7, '100', 70)");
    EXPECT_EQ(Fila(), (std::vector<std::string>{"7|0|N|100|Auto Peças Silva Ltda|70|A"}));
}

// Status 'Transmitido' gives type 'T' and ENVIADO returns to 'N' while IDINTERNO 55 is kept. The
// NULL VALOR is stored as 0, and the name follows the new client '500'.
TEST_F(GatilhosPedidoTest, AlteracaoMarcaOTipoPelaSituacaoEVoltaAPendente) {
    m_conexao->Executa(
        "INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (1, '100', 10, "
        "'Aberto')");
    m_conexao->Executa("UPDATE TB_PEDIDOSABERTO SET ENVIADO = 'S', IDINTERNO = 55");
    m_conexao->Executa(
        "UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Transmitido', VALOR = NULL, CODIGOCLIENTE = '500'");
    EXPECT_EQ(Fila(), (std::vector<std::string>{"1|55|N|500|Primeiro cadastro|0|T"}));
}

// An update on an order with no queue row must not add a row.
TEST_F(GatilhosPedidoTest, AlteracaoSemLinhaNaFilaNaoFazNada) {
    m_conexao->Executa("INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR) VALUES (1, '100', 10)");
    m_conexao->Executa("DELETE FROM TB_PEDIDOSABERTO");
    m_conexao->Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Cancelado'");
    EXPECT_TRUE(Fila().empty());
}

// Deleting the order marks order 1's row with type 'E' and keeps its data. Order 2, already
// removed from the queue, is not added back.
TEST_F(GatilhosPedidoTest, ExclusaoMarcaEComOsDadosDoPedidoExcluido) {
    m_conexao->Executa(R"(
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (1, '100', 10, 'Aberto');
        INSERT INTO TB_PEDIDO (IDPEDIDO, CODIGOCLIENTE, VALOR, STATUS_PEDIDO) VALUES (2, '100', 20, 'Aberto');
        UPDATE TB_PEDIDOSABERTO SET ENVIADO = 'S';
        DELETE FROM TB_PEDIDOSABERTO WHERE IDPEDIDO = 2;
        DELETE FROM TB_PEDIDO;
    )");
    EXPECT_EQ(Fila(), (std::vector<std::string>{"1|0|N|100|Auto Peças Silva Ltda|10|E"}));
    EXPECT_EQ(m_conexao->ConsultaInteiro("SELECT COUNT(*) FROM TB_PEDIDO"), 0);
}

} // namespace
} // namespace sisrep
