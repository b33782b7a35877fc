/*
 * End-to-end tests for sending an order from the local database to the reference server. The
 * success path stores the returned number, the status and the date locally, and the server holds
 * the header, the items and one connection log row. Further tests decode the payload the server
 * stored and compare it with the local rows. A table of failures shows the order stays open and
 * whether repricing had already run. Other tests cover update offers, resending without
 * duplicates, a number kept in a file while the database is locked, the checks made before
 * connecting, and the server's validation of malformed payloads.
 */
#include "TransmissaoDeTeste.h"

#include "orders/PayloadPedido.h"
#include "orders/TransmissoesPendentes.h"
#include "server/ConexaoRest.h"
#include "server/JsonAscii.h"
#include "server/TSMClient.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <thread>

namespace sisrep::test {
namespace {

using servidor::TipoFalha;

TEST_F(TransmissaoTeste, TransmiteRepreciaEGuardaNumeroStatusEData) {
    const auto r = Transmite();
    ASSERT_TRUE(r.TransmitiuPedido) << r.MensagemErro;
    EXPECT_TRUE(r.ConectouServidor);
    EXPECT_GT(r.Numero, 500000);
    const auto d = InterpretaTransmissao(r);
    EXPECT_TRUE(d.Sucesso);
    EXPECT_EQ(d.Rotulo, "Transmissão de pedido finalizada com sucesso.");
    EXPECT_EQ(d.Mensagem, "Pedido transmitido com sucesso.");

    // The number returned by the server is written next to the new status, and DATA_ALTERACAO is
    // set to today.
    EXPECT_EQ(StatusPedido(), "Transmitido|" + std::to_string(r.Numero));
    EXPECT_EQ(TextoLocal("SELECT DATA_ALTERACAO FROM TB_PEDIDO"), DataHoje());
    // Repriced before the send: the placeholder unit price of 1 is gone and the total is stored.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE VALORUNITARIO = 1"), 0);
    // The cast to an integer makes this pass only when the stored order total is at least 1.
    EXPECT_GT(Conta("SELECT CAST(VALOR AS INTEGER) FROM TB_PEDIDO"), 0);

    // Exactly one server header with this number, seller 123, the test station and type 'MR'. It
    // has three item rows, one per local item, and one connection log entry for the send.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS WHERE PD_NUMPED = " + std::to_string(r.Numero) +
                            " AND PD_CODVEN = 123 AND PD_ESTACAO = 'ESTACAO-TESTE' AND PD_TIPO = 'MR'"),
              1);
    EXPECT_EQ(
        ContaServidor("SELECT COUNT(*) FROM ITENS_PEDIDO WHERE PD_NUMPED = " + std::to_string(r.Numero)), 3);
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM CONEXOES WHERE OBS = 'Envio de Pedido' AND PEDIDOS = 1"),
              1);
}

// What the server keeps is decoded and compared, column by column, with the rows stored locally.
TEST_F(TransmissaoTeste, PayloadRecebidoConfereComOsRegistrosLocais) {
    // A payment term's surcharge in every item: the net value sent must not include it.
    local.Executa("UPDATE TB_ITENS_PEDIDO SET DESPESANF = 0.5, DESPESAOS = 0.25");
    // The surcharges were set before sending, so they are part of the payload.
    const auto r = Transmite();
    ASSERT_TRUE(r.TransmitiuPedido) << r.MensagemErro;
    auto payload = servidor.Banco().Prepara("SELECT PD_PAYLOAD FROM PEDIDOS WHERE PD_NUMPED = ?");
    payload.Inteiro(1, r.Numero);
    ASSERT_TRUE(payload.Proxima());
    // The server keeps the received datasets as JSON. Decoding them must give the header table
    // first and the items table second.
    const auto lista = TFDJSONDataSets::DeJson(nlohmann::ordered_json::parse(payload.TextoColuna(0)));
    ASSERT_EQ(lista.Quantidade(), 2u);
    EXPECT_EQ(lista.NomeNaPosicao(0), "qrPedidoConsulta");
    EXPECT_EQ(lista.NomeNaPosicao(1), "qrItensPedidoConsulta");

    // Checks that the received columns match the definition in order. Then, for each local row in
    // the given order, compares each local column that also exists in the payload, as text or as a
    // number by the payload's type. Row counts must match both ways.
    const auto confere = [&](const Tabela& recebida, const std::vector<DefinicaoCampo>& colunas,
                             const std::string& tabelaLocal, const std::string& ordem) {
        ASSERT_EQ(recebida.Campos(), colunas.size());
        for (std::size_t c = 0; c < colunas.size(); ++c)
            EXPECT_EQ(recebida.Campo(c).nome, colunas[c].nome);
        std::vector<std::string> proprias;
        auto info = local.Prepara("PRAGMA table_info(" + tabelaLocal + ")");
        while (info.Proxima())
            proprias.push_back(info.TextoColuna(1));
        auto linhas = local.Prepara("SELECT * FROM " + tabelaLocal +
                                    " WHERE IDPEDIDO = " + std::to_string(pedido) + " ORDER BY " + ordem);
        std::size_t l = 0;
        for (; linhas.Proxima(); ++l) {
            // Stops the lambda before indexing a row the payload does not have.
            ASSERT_LT(l, recebida.Linhas());
            for (int i = 0; i < linhas.Colunas(); ++i) {
                const auto c = recebida.ProcuraCampo(linhas.NomeColuna(i));
                // Local columns that are not sent are skipped.
                if (!c)
                    continue;
                if (recebida.Campo(*c).tipo == TipoCampo::Texto)
                    EXPECT_EQ(recebida.Texto(l, *c), linhas.TextoColuna(i)) << linhas.NomeColuna(i);
                else
                    EXPECT_DOUBLE_EQ(recebida.Real(l, *c), linhas.RealColuna(i)) << linhas.NomeColuna(i);
            }
        }
        // Also fails when the payload carries more rows than the local table.
        EXPECT_EQ(l, recebida.Linhas());
    };
    // The header left the laptop before the number and the state were stored.
    local.Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Aberto', NUMERO = NULL, DATA_ALTERACAO = NULL");
    // The header is reset first because the send writes status, number and date only after the
    // payload has left.
    confere(lista.TabelaNaPosicao(0), ColunasCabecalhoPedido(), "TB_PEDIDO", "IDPEDIDO");
    confere(lista.TabelaNaPosicao(1), ColunasItensPedido(), "TB_ITENS_PEDIDO", "IDITENSPEDIDO");

    const Tabela& itens = lista.TabelaNaPosicao(1);
    // The first item with its product: the expected description is DESCRICAO-APLICACAO cut to 150
    // characters. DESCONTOMX01 is sent under the name DESCONTOPROMX01, and the net value must
    // equal the local VALORLIQUIDO, which leaves out the surcharges set above.
    auto produto =
        local.Prepara("SELECT P.DESCRICAO || '-' || P.APLICACAO, P.PRECO, P.DESCONTOMX01, I.VALORLIQUIDO "
                      "FROM TB_ITENS_PEDIDO I "
                      "JOIN TB_PRODUTO P ON P.CODIGO = I.CODIGOPRODUTO ORDER BY I.IDITENSPEDIDO LIMIT 1");
    ASSERT_TRUE(produto.Proxima());
    EXPECT_EQ(itens.Texto(0, "DESCRICAO"), produto.TextoColuna(0).substr(0, 150));
    EXPECT_DOUBLE_EQ(itens.Real(0, "PRECO"), produto.RealColuna(1));
    EXPECT_DOUBLE_EQ(itens.Real(0, "DESCONTOPROMX01"), produto.RealColuna(2));
    EXPECT_DOUBLE_EQ(itens.Real(0, "VALORLIQUIDO"), produto.RealColuna(3));
}

// Each row of the failure table: the order stays "Aberto" without a number, already repriced when the
// send itself was reached.
struct CasoFalha {
    const char* nome;
    // Changes the server, the local database or the parameters before the send, to cause this
    // row's failure.
    std::function<void(servidor::ServidorAplicacao&, Conexao&, ParametrosTransmissao&)> prepara;
    bool conectou;
    const char* rotulo;
    const char* mensagemContem;
    // Whether the placeholder prices must be gone afterwards, that is, whether the failure came
    // after repricing.
    bool repreciado;
};

class FalhasTransmissao : public TransmissaoTeste, public ::testing::WithParamInterface<CasoFalha> {};

TEST_P(FalhasTransmissao, PedidoContinuaAbertoComAMensagemDaTabela) {
    const auto& caso = GetParam();
    auto p = Transmissao();
    caso.prepara(servidor.Http(), local, p);
    const auto r = TransmitePedido(p);
    // Held requests are released and failures cleared right after the call, so nothing held
    // outlives this case.
    servidor.Http().LiberaRetidas();
    servidor.Http().LimpaFalhas();
    EXPECT_FALSE(r.TransmitiuPedido);
    EXPECT_EQ(r.Numero, 0);
    EXPECT_EQ(r.ConectouServidor, caso.conectou);
    const auto d = InterpretaTransmissao(r);
    EXPECT_FALSE(d.Sucesso);
    EXPECT_EQ(d.Rotulo, caso.rotulo);
    EXPECT_NE(d.Mensagem.find(caso.mensagemContem), std::string::npos) << d.Mensagem;
    EXPECT_EQ(StatusPedido(), "Aberto|0");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_ITENS_PEDIDO WHERE VALORUNITARIO = 1") == 0, caso.repreciado);
}

INSTANTIATE_TEST_SUITE_P(
    Tabela, FalhasTransmissao,
    ::testing::Values(
        CasoFalha{"ServidorForaDoAr",
                  [](servidor::ServidorAplicacao&, Conexao&, ParametrosTransmissao& p) {
                      // Both ports are set to the encrypted text "1", so no connection is made and
                      // repricing is never reached.
                      p.dados.portaA = p.dados.portaB = CriptografaTexto("1");
                  },
                  false, "Falha ao conectar no servidor",
                  "Erro na conexão ao servidor. Por favor, tente mais tarde.\nSe o erro persistir, entre em "
                  "contato com nosso suporte.",
                  false},
        CasoFalha{"BaseSemCarimbo",
                  [](servidor::ServidorAplicacao&, Conexao&, ParametrosTransmissao& p) {
                      // A session without a stamp makes the server ask for a database update, and
                      // nothing is repriced.
                      p.sessao.DataAtualizacao = "";
                  },
                  true, "Falha ao transmitir",
                  "Erro ao transmitir o pedido: Necessário atualização da base de dados..", false},
        CasoFalha{"BaseAnteriorAViradaDaLista",
                  [](servidor::ServidorAplicacao&, Conexao&, ParametrosTransmissao& p) {
                      p.sessao.DataAtualizacao = "01/01/2000 08:00:00.000";
                  },
                  true, "Falha ao transmitir",
                  "Erro ao transmitir o pedido: Necessário atualização da base de dados..", false},
        CasoFalha{"ErroAoPerguntarSePrecisaAtualizar",
                  [](servidor::ServidorAplicacao& http, Conexao&, ParametrosTransmissao&) {
                      // The update check itself fails with HTTP 500. The message joins the update
                      // text and the server's error.
                      http.DefineFalha("PrecisaAtualizar", TipoFalha::Erro500);
                  },
                  true, "Falha ao transmitir",
                  "Necessário atualização da base de dados.Internal Server Error:\nFalha simulada em "
                  "PrecisaAtualizar.",
                  false},
        CasoFalha{"ErroDoServidorNoEnvio",
                  [](servidor::ServidorAplicacao& http, Conexao&, ParametrosTransmissao&) {
                      // From here on the failure is in the send itself, so the items have already
                      // been repriced.
                      http.DefineFalha("RecebePedidoJSON", TipoFalha::Erro500);
                  },
                  true, "Falha ao transmitir", "Falha simulada em RecebePedidoJSON.", true},
        CasoFalha{"ConexaoCortadaNoEnvio",
                  [](servidor::ServidorAplicacao& http, Conexao&, ParametrosTransmissao&) {
                      http.DefineFalha("RecebePedidoJSON", TipoFalha::QuedaNaResposta);
                  },
                  true, "Falha ao transmitir", "Erro ao transmitir o pedido: ", true},
        CasoFalha{"TempoEsgotadoNoEnvio",
                  [](servidor::ServidorAplicacao& http, Conexao&, ParametrosTransmissao& p) {
                      http.DefineFalha("RecebePedidoJSON", TipoFalha::Retencao);
                      // A 500 ms read timeout makes the client give up while the server still
                      // holds the request.
                      p.tempoLeituraMs = 500;
                  },
                  true, "Falha ao transmitir", "Erro ao transmitir o pedido: ", true},
        CasoFalha{"PayloadRecusado",
                  [](servidor::ServidorAplicacao&, Conexao& banco, ParametrosTransmissao&) {
                      // An order without items is refused by the server.
                      banco.Executa("DELETE FROM TB_ITENS_PEDIDO");
                  },
                  true, "Falha ao transmitir", "Pedido recebido sem itens.", true}),
    [](const auto& caso) { return std::string(caso.param.nome); });

TEST_F(TransmissaoTeste, VersaoNovaNoServidorOfereceAtualizacao) {
    // A newer version on the server makes the client offer an update instead of sending. This is
    // not counted as a connection or as an error.
    servidor.Banco().Executa("UPDATE EMPRESA SET VERSAO = '9.99.999'");
    const auto r = Transmite();
    EXPECT_FALSE(r.ConectouServidor);
    const auto d = InterpretaTransmissao(r);
    EXPECT_TRUE(d.AtualizacaoDisponivel);
    EXPECT_FALSE(d.Erro);
    EXPECT_EQ(d.Mensagem, "Existe uma atualização do sistema disponível.");
    EXPECT_EQ(StatusPedido(), "Aberto|0");
}

TEST_F(TransmissaoTeste, RespostaZeroDeixaOPedidoAbertoComMotivoVazio) {
    // A default result that only claims a connection has an empty reason, giving the message "Erro
    // ao transmitir o pedido: ." with nothing before the full stop.
    ResultadoTransmissao r;
    r.ConectouServidor = true;
    const auto d = InterpretaTransmissao(r);
    EXPECT_EQ(d.Rotulo, "Falha ao transmitir");
    EXPECT_EQ(d.Mensagem, "Erro ao transmitir o pedido: .");
}

// A reply lost on the way: the server kept the order, the laptop did not hear. Sending again gives the
// same number and no second order; once the distributor processes it, a resend is refused.
TEST_F(TransmissaoTeste, ReenvioAposRespostaPerdidaNaoDuplicaOPedido) {
    // The server stores the order but the reply is dropped, so locally the order stays open
    // without a number.
    servidor.Http().DefineFalha("RecebePedidoJSON", TipoFalha::QuedaNaResposta);
    EXPECT_FALSE(Transmite().TransmitiuPedido);
    servidor.Http().LimpaFalhas();
    EXPECT_EQ(StatusPedido(), "Aberto|0");
    ASSERT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS WHERE PD_ESTACAO = 'ESTACAO-TESTE'"), 1);
    // The single value of this query is the number the server kept.
    const auto guardado = ContaServidor("SELECT PD_NUMPED FROM PEDIDOS WHERE PD_ESTACAO = 'ESTACAO-TESTE'");

    // With one item removed, the resend leaves two items on the server, so the items are replaced
    // under the same number.
    local.Executa("DELETE FROM TB_ITENS_PEDIDO WHERE NUMEROITEM = 3"); // changed meanwhile
    const auto r = Transmite();
    ASSERT_TRUE(r.TransmitiuPedido) << r.MensagemErro;
    EXPECT_EQ(r.Numero, guardado);
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS WHERE PD_ESTACAO = 'ESTACAO-TESTE'"), 1);
    EXPECT_EQ(
        ContaServidor("SELECT COUNT(*) FROM ITENS_PEDIDO WHERE PD_NUMPED = " + std::to_string(guardado)), 2);

    // Another order of the same station gets its own number.
    const auto primeiro = pedido;
    // A new one-item order. The first one stays transmitted meanwhile.
    pedido = CriaPedido(1);
    const auto outro = Transmite();
    ASSERT_TRUE(outro.TransmitiuPedido) << outro.MensagemErro;
    EXPECT_NE(outro.Numero, guardado);

    // Once the server marks the first order processed, sending it again must be refused with its
    // number.
    servidor.Banco().Executa("UPDATE PEDIDOS SET PD_STATUS = 'PROCESSADO' WHERE PD_NUMPED = " +
                             std::to_string(guardado));
    // No WHERE clause: every local order is reopened, so the first one can be sent again.
    local.Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Aberto', NUMERO = NULL");
    pedido = primeiro;
    const auto recusado = Transmite();
    EXPECT_FALSE(recusado.TransmitiuPedido);
    EXPECT_NE(recusado.MensagemErro.find("já está em processamento no distribuidor com o número " +
                                         std::to_string(guardado)),
              std::string::npos)
        << recusado.MensagemErro;
}

// The server answered a number while another program held the database past the wait: the number is
// kept (in the program folder), the order is not sent again, and the number is stored as soon as the
// database allows.
TEST_F(TransmissaoTeste, NumeroRespondidoNaoSePerdeComABasePresa) {
    // The send is held on the server. The test waits until it is held, locks the local database
    // through a second connection, and then releases it.
    servidor.Http().DefineFalha("RecebePedidoJSON", TipoFalha::Retencao);
    ParametrosTransmissao p = Transmissao();
    p.sessao.PastaSistema = pasta.Pasta();
    // The client waits 200 ms to write the number and then keeps it in a pending file in
    // PastaSistema.
    p.esperaGravacaoMs = 200;
    ResultadoTransmissao r;
    // `r` is written by the worker thread and read only after join.
    std::thread trabalho([&] { r = TransmitePedido(p); });
    ASSERT_TRUE(servidor.Http().AguardaRetencao("RecebePedidoJSON", std::chrono::seconds(30)));
    Conexao outra(local.Caminho());
    outra.Executa("BEGIN EXCLUSIVE");
    servidor.Http().LimpaFalhas();
    servidor.Http().LiberaRetidas();
    trabalho.join();

    ASSERT_TRUE(r.TransmitiuPedido) << r.MensagemErro;
    EXPECT_TRUE(r.NumeroPendente);
    ASSERT_GT(r.Numero, 0);
    const auto d = InterpretaTransmissao(r);
    EXPECT_TRUE(d.Sucesso);
    EXPECT_NE(
        d.Mensagem.find("com o número " + std::to_string(r.Numero) + ", mas a base de dados está ocupada"),
        std::string::npos)
        << d.Mensagem;
    const auto pendente = TransmissaoPendenteDoPedido(pasta.Pasta(), pedido);
    ASSERT_TRUE(pendente);
    EXPECT_EQ(pendente->Numero, r.Numero);

    // Still held: sending again is refused before any connection, the number named.
    sqlite3_busy_timeout(local.Handle(), 50);
    const auto recusa = VerificaTransmissao(local, pedido, pasta.Pasta());
    sqlite3_busy_timeout(local.Handle(), Conexao::kEsperaOcupadoMs);
    ASSERT_TRUE(recusa);
    // rfind with position 0 returning 0 means the message starts with this text.
    EXPECT_EQ(recusa->Mensagem.rfind(
                  "Pedido já recebido pelo distribuidor com o número " + std::to_string(r.Numero), 0),
              0u)
        << recusa->Mensagem;

    // Released: the next check stores it, and the order is no longer open.
    outra.Executa("COMMIT");
    const auto depois = VerificaTransmissao(local, pedido, pasta.Pasta());
    ASSERT_TRUE(depois);
    EXPECT_EQ(depois->Mensagem, "Pedido não está mais em aberto. Novo Status: Transmitido");
    EXPECT_EQ(StatusPedido(), "Transmitido|" + std::to_string(r.Numero));
    EXPECT_FALSE(TransmissaoPendenteDoPedido(pasta.Pasta(), pedido));
    // The pending number was never sent again: the server still has one order for the station.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS WHERE PD_ESTACAO = 'ESTACAO-TESTE'"), 1);
}

TEST_F(TransmissaoTeste, VerificacoesAntesDeConectar) {
    // An empty result means the order may be sent.
    EXPECT_FALSE(VerificaTransmissao(local, pedido, pasta.Pasta()));

    // Cash discount 77 requires a minimum order value of 1500.
    local.Executa("INSERT INTO TB_DESCONTO_AV (CODIGO, DESCRICAO, DESCONTO, PRAZO, VALOR) VALUES "
                  "(77, 'A VISTA 5%', 5, '0', 1500)");
    local.Executa("UPDATE TB_PEDIDO SET DESCONTO_AVISTA = 77, VALOR = 1234.5");
    const auto abaixo = VerificaTransmissao(local, pedido, pasta.Pasta());
    ASSERT_TRUE(abaixo);
    EXPECT_EQ(abaixo->Rotulo, "Erro na validação do desconto a vista.");
    EXPECT_EQ(abaixo->Mensagem, "Valor do pedido (R$ 1.234,50) abaixo do valor mínimo (R$ 1.500,00) para o "
                                "desconto a vista selecionado.");
    // A value exactly at the minimum passes, so the limit is inclusive.
    local.Executa("UPDATE TB_PEDIDO SET VALOR = 1500");
    EXPECT_FALSE(VerificaTransmissao(local, pedido, pasta.Pasta()));

    local.Executa("UPDATE TB_PEDIDO SET STATUS_PEDIDO = 'Transmitido'");
    const auto transmitido = VerificaTransmissao(local, pedido, pasta.Pasta());
    ASSERT_TRUE(transmitido);
    EXPECT_EQ(transmitido->Mensagem, "Pedido não está mais em aberto. Novo Status: Transmitido");
    // The id pedido + 100 is assumed not to exist in the local database.
    const auto inexistente = VerificaTransmissao(local, pedido + 100, pasta.Pasta());
    ASSERT_TRUE(inexistente);
    EXPECT_EQ(inexistente->Mensagem, "Pedido não localizado.");
}

// The server refuses a payload it cannot read with a clear error, and stores nothing.
TEST_F(TransmissaoTeste, ServidorRecusaPayloadInvalido) {
    // Calls the server method directly, without TransmitePedido's checks. Returns the exception
    // text, or "aceito" when the server accepts the payload.
    const auto envia = [&](TFDJSONDataSets lista) -> std::string {
        ConexaoRest rest;
        servidor.Prepara(rest);
        try {
            TSMClient(rest).RecebePedidoJSON(123, "ESTACAO-TESTE", "MR", std::move(lista));
        } catch (const std::exception& erro) {
            return erro.what();
        }
        return "aceito";
    };
    // A fresh valid payload built from the local order on each call.
    const auto valida = [&] { return MontaPayloadPedido(local, pedido); };
    // Copies the datasets with their names, changing only the table at `posicao`.
    const auto comTabela = [&](std::size_t posicao, const std::function<void(Tabela&)>& muda) {
        auto lista = valida();
        TFDJSONDataSets nova;
        for (std::size_t i = 0; i < lista.Quantidade(); ++i) {
            Tabela t = lista.TabelaNaPosicao(i);
            if (i == posicao)
                muda(t);
            nova.Adiciona(lista.NomeNaPosicao(i), std::move(t));
        }
        return nova;
    };

    TFDJSONDataSets soCabecalho;
    // A payload with the header table only is refused as lacking the header and the items.
    soCabecalho.Adiciona(valida().TabelaNaPosicao(0));
    EXPECT_NE(envia(std::move(soCabecalho)).find("Pedido recebido sem o cabeçalho e os itens."),
              std::string::npos);

    // An items table with a column the server does not know is refused, and the message names that
    // column.
    Tabela desconhecida("qrItensPedidoConsulta");
    desconhecida.AdicionaCampo("CODIGOPRODUTO", TipoCampo::Texto)
        .AdicionaCampo("QUANTIDADE", TipoCampo::Real);
    desconhecida.AdicionaCampo("PRECO_SECRETO", TipoCampo::Real);
    desconhecida.AdicionaLinha({std::string("100001"), 1.0, 2.0});
    EXPECT_NE(envia(comTabela(1, [&](Tabela& t) { t = desconhecida; }))
                  .find("Coluna desconhecida nos itens do pedido: PRECO_SECRETO."),
              std::string::npos);

    // Non-numeric text in a numeric column is refused, and the message quotes the value.
    Tabela textoNoNumero("qrItensPedidoConsulta");
    textoNoNumero.AdicionaCampo("CODIGOPRODUTO", TipoCampo::Texto)
        .AdicionaCampo("QUANTIDADE", TipoCampo::Texto);
    textoNoNumero.AdicionaLinha({std::string("100001"), std::string("dois")});
    EXPECT_NE(envia(comTabela(1, [&](Tabela& t) { t = textoNoNumero; }))
                  .find("Valor não numérico na coluna QUANTIDADE dos itens do pedido: dois."),
              std::string::npos);

    // Numeric text in a numeric column is accepted.
    Tabela numeroEmTexto("qrItensPedidoConsulta");
    numeroEmTexto.AdicionaCampo("CODIGOPRODUTO", TipoCampo::Texto)
        .AdicionaCampo("QUANTIDADE", TipoCampo::Texto);
    numeroEmTexto.AdicionaLinha({std::string("100001"), std::string("2.5")});
    EXPECT_EQ(envia(comTabela(1, [&](Tabela& t) { t = numeroEmTexto; })), "aceito");
    // Only the accepted payload was stored: the refused ones left nothing on the server.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM PEDIDOS WHERE PD_ESTACAO = 'ESTACAO-TESTE'"), 1);
}

} // namespace
} // namespace sisrep::test
