/*
 * Tests sending open orders to the server through AtualizaPedidosAberto. SetUp runs a full
 * synchronization, empties TB_PEDIDOSABERTO and inserts two open orders in TB_PEDIDO. Envia then
 * runs the sender on its own connection with the fixture's session. The tests check that only rows
 * the server accepted are marked sent, that an unreachable server and a failing one leave every
 * row pending, and that an order changed while its row is in flight stays pending and replaces the
 * server's row on the next send.
 */
#include "SincronizacaoDeTeste.h"

#include "server/ConexaoRest.h"
#include "sync/AtualizaPedidosAberto.h"

#include <chrono>
#include <thread>

namespace sisrep::test {
namespace {

using servidor::TipoFalha;

class PedidosAbertoTest : public SincronizacaoTeste {
protected:
    // The synchronization must succeed first, since the sender relies on the session and tables it
    // leaves behind.
    void SetUp() override {
        ASSERT_TRUE(Executa().sucesso) << progresso.Texto();
        local.Executa("DELETE FROM TB_PEDIDOSABERTO");
        // Two identical open orders for client 000777 with value 10; the tests match server rows
        // on VALORPEDIDO = 10.
        for (int i = 0; i < 2; ++i)
            local.Executa(
                "INSERT INTO TB_PEDIDO (STATUS_PEDIDO, CODIGOCLIENTE, VALOR, RAZAO) VALUES ('Aberto', "
                "'000777', 10, 'CLIENTE NOVO')");
    }
    ResultadoPedidosAberto Envia(DadosConexao dados) {
        Conexao propria(local.Caminho()); // the worker's own connection
        ConexaoRest rest;
        rest.DefineTempos(5000, 20000);
        TSessaoSistema sessao = Parametros().sessao;
        // A plain Progresso, so the sender's log lines are not kept.
        Progresso nenhum;
        return AtualizaPedidosAberto(propria, rest, dados, sessao, nenhum);
    }
    // Rows still pending: ENVIADO = 'N'.
    std::int64_t NaoEnviados() { return Conta("SELECT COUNT(*) FROM TB_PEDIDOSABERTO WHERE ENVIADO = 'N'"); }
};

// Even when the session's system type is "CLIENTES", the parameters name the seller: TIPO VENDEDOR
// and CODIGO 123.
TEST(ParametrosPedidosAberto, SempreComoVendedor) {
    TSessaoSistema sessao;
    sessao.CodigoVendedor = 123;
    sessao.TipoSistema.NomeLongo = "CLIENTES";
    const auto json = ParametrosPedidosAberto(sessao);
    EXPECT_EQ(json.at("TIPO"), "VENDEDOR");
    EXPECT_EQ(json.at("CODIGO"), 123);
}

TEST_F(PedidosAbertoTest, MarcaSoOQueOServidorAceitou) {
    ASSERT_TRUE(TemPedidosAbertoParaEnviar(local));
    auto foraDoAr = Dados();
    // Both ports are set to "1" so no server answers. The result says not connected, yet it is not
    // a failure.
    foraDoAr.portaA = foraDoAr.portaB = CriptografaTexto("1");
    const auto semServidor = Envia(foraDoAr);
    EXPECT_FALSE(semServidor.conectou);
    EXPECT_FALSE(semServidor.falha);
    EXPECT_EQ(NaoEnviados(), 2);

    // A 500 on PedidosAbertoJSON is a failure, and nothing is marked.
    servidor.Http().DefineFalha("PedidosAbertoJSON", TipoFalha::Erro500);
    const auto recusado = Envia(Dados());
    // Cleared before the next send, which must reach the server normally.
    servidor.Http().LimpaFalhas();
    EXPECT_TRUE(recusado.falha);
    EXPECT_EQ(NaoEnviados(), 2);

    const auto r = Envia(Dados());
    EXPECT_TRUE(r.conectou);
    // Two rows sent and two marked, so nothing remains to send.
    EXPECT_EQ(r.enviados, 2);
    EXPECT_EQ(r.marcados, 2);
    EXPECT_FALSE(TemPedidosAbertoParaEnviar(local));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_PEDIDOSABERTO WHERE IDINTERNO > 0"), 2);
    // Each local row names the server's row that holds it (the failed call above stored its own copies).
    for (const auto interno : {Conta("SELECT MIN(IDINTERNO) FROM TB_PEDIDOSABERTO"),
                               Conta("SELECT MAX(IDINTERNO) FROM TB_PEDIDOSABERTO")})
        EXPECT_EQ(
            ContaServidor("SELECT COUNT(*) FROM PEDIDOS_ABERTOS WHERE VENDEDOR = 123 AND VALORPEDIDO = 10 "
                          "AND IDINTERNO = " +
                          std::to_string(interno)),
            1);
}

// An order changed while its row was on the way stays unsent, so the change travels next time.
TEST_F(PedidosAbertoTest, PedidoAlteradoDuranteOEnvioContinuaPendente) {
    // Retencao holds the request on the server until released, so the local order can change while
    // its row is in flight.
    servidor.Http().DefineFalha("PedidosAbertoJSON", TipoFalha::Retencao);
    ResultadoPedidosAberto r;
    std::thread trabalho([&] { r = Envia(Dados()); });
    // Waits up to 30 seconds for the request to be held; it fails the test instead of hanging if
    // the sender never gets there.
    ASSERT_TRUE(servidor.Http().AguardaRetencao("PedidosAbertoJSON", std::chrono::seconds(30)));
    // Raises the first order's value to 25 while the server holds the row sent with value 10.
    local.Executa("UPDATE TB_PEDIDO SET VALOR = 25 WHERE IDPEDIDO = (SELECT MIN(IDPEDIDO) FROM TB_PEDIDO)");
    servidor.Http().LiberaRetidas();
    trabalho.join();
    EXPECT_EQ(r.enviados, 2);
    // Both rows reached the server, but only the unchanged one is marked sent.
    EXPECT_EQ(r.marcados, 1);
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_PEDIDOSABERTO WHERE ENVIADO = 'N' AND VALORPEDIDO = 25"), 1);

    const auto seguinte = Envia(Dados());
    // The next send carries only the changed order.
    EXPECT_EQ(seguinte.enviados, 1);
    EXPECT_EQ(seguinte.marcados, 1);
    EXPECT_EQ(NaoEnviados(), 0);
    // The newer change replaced the server's row: no second row for the same order.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS_ABERTOS"), 2);
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS_ABERTOS WHERE VALORPEDIDO = 25"), 1);
}

} // namespace
} // namespace sisrep::test
