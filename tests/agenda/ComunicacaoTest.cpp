// Messages with the company: the local conversations, and the exchange with the reference server
// (the synchronisation's own steps) with its failures half-way.
#include "agenda/Comunicacao.h"
#include "AgendaDeTeste.h"
#include "ComunicacaoServidor.h"
#include "agenda/AtualizaComunicacao.h"
#include "common/Progresso.h"
#include "common/Relogio.h"
#include "common/TCriptografa.h"
#include "server/Base64.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <httplib.h>

// The resolver's header behind httplib names a macro after a column of TB_COMUNICACAO.
#undef STATUS

using namespace sisrep;

namespace {

// Tests run against the local database s_local and the reference server s_servidor from
// test::AgendaTeste. The helpers below wrap one refresh, an integer query on either side, and the
// desk's HTTP answer.
class ComunicacaoTest : public test::AgendaTeste {
protected:
    // Both message tables are emptied and the server's automatic answer is switched off before
    // each test. Counts such as "2 rows" then start from zero, and no RETORNO appears unless a
    // test posts one. FalhaNoMeioDoEnvioNaoDuplicaNemPerde calls this again on each pass for the
    // same reason.
    void SetUp() override {
        s_local->Executa("DELETE FROM TB_COMUNICACAO");
        s_servidor->Banco().Executa("DELETE FROM COMUNICACAO");
        servidor::DefineRespostaAutomatica(s_servidor->Banco(), false);
    }

    // Runs one whole synchronisation from the local database path, the server's connection data
    // and the session, with progress discarded. Each call is a separate refresh, which is why some
    // tests call it twice in a row to prove that nothing arrives a second time.
    ResultadoAtualizaComunicacao Atualiza() {
        Progresso silencioso;
        return AtualizaComunicacao({CaminhoBanco(), s_servidor->Dados(), s_sessao}, silencioso);
    }

    // Both counting helpers expect a query that yields one integer, such as SELECT COUNT(*).
    std::int64_t Conta(const std::string& sql) { return s_local->ConsultaInteiro(sql); }
    std::int64_t ContaServidor(const std::string& sql) { return s_servidor->Banco().ConsultaInteiro(sql); }

    // Returns the only conversation listed with an empty filter. A count other than one is a
    // non-fatal failure, and an empty list yields a default Conversa so the caller's later checks
    // still run.
    Conversa UnicaConversa() {
        const auto conversas = ListaConversas(*s_local, {});
        EXPECT_EQ(conversas.size(), 1u);
        return conversas.empty() ? Conversa{} : conversas.front();
    }

    // The sales desk's answer, posted as the demo posts it: over HTTP, from this machine.
    httplib::Result Responde(const std::string& corpo, bool comSenha = true) {
        httplib::Client cliente("127.0.0.1", s_servidor->Porta());
        httplib::Headers cabecalhos;
        if (comSenha)
            cabecalhos.emplace("Authorization",
                               "Basic " + CodificaBase64(std::string(test::ServidorDeTeste::kUsuario) + ":" +
                                                         test::ServidorDeTeste::kSenha));
        return cliente.Post("/admin/resposta", cabecalhos, corpo, "application/json");
    }
};

TEST_F(ComunicacaoTest, ConversasLocais) {
    // The clock is fixed at a leap day, so Agora() gives 29/02/2028 10:00:00 and DATA, HORA and
    // DATABUSCA can be compared exactly.
    RelogioFixo relogio("2028-02-29 10:00:00");
    IncluiMensagem(*s_local, "PRAZO D'ÁGUA", "Cliente pede 60 dias'); DELETE FROM TB_COMUNICACAO; --",
                   Agora());
    EXPECT_TRUE(AssuntoUsadoNaData(*s_local, "PRAZO D'ÁGUA", "29/02/2028"));
    // A second message with the same subject on the same date must throw ErroMensagem naming the
    // Assunto field with kAssuntoRepetido. Reaching ADD_FAILURE would mean it was stored.
    try {
        IncluiMensagem(*s_local, "PRAZO D'ÁGUA", "de novo", Agora());
        ADD_FAILURE() << "o mesmo assunto no mesmo dia foi aceito";
    } catch (const ErroMensagem& erro) {
        EXPECT_EQ(erro.campo, ErroMensagem::Campo::Assunto);
        EXPECT_STREQ(erro.what(), kAssuntoRepetido);
    }
    {
        // The inner scope moves the clock to the next day for this one insert only. The same
        // subject is then accepted, because the rule is per date, and this makes a second
        // conversation.
        RelogioFixo amanha("2028-03-01 08:00:00");
        IncluiMensagem(*s_local, "PRAZO D'ÁGUA", "Outro dia, outra conversa 👍", Agora());
    }
    struct Recusa {
        const char* assunto;
        std::string texto;
        ErroMensagem::Campo campo;
    };
    // Each case must be refused with the right field: text of only spaces and a newline, a
    // 10000-character text, a blank subject, and a 42-character subject.
    for (const auto& r :
         {Recusa{"VAZIO", "   \n ", ErroMensagem::Campo::Texto},
          Recusa{"LONGO", std::string(10000, 'x'), ErroMensagem::Campo::Texto},
          Recusa{"  ", "texto", ErroMensagem::Campo::Assunto},
          Recusa{"ASSUNTO COM MAIS DE QUARENTA CARACTERES !!", "texto", ErroMensagem::Campo::Assunto}}) {
        SCOPED_TRACE(r.assunto);
        // The inner catch checks the field and then rethrows, so EXPECT_THROW still sees the
        // ErroMensagem type.
        EXPECT_THROW(
            try { IncluiMensagem(*s_local, r.assunto, r.texto, Agora()); } catch (const ErroMensagem& erro) {
                EXPECT_EQ(erro.campo, r.campo);
                throw;
            },
            ErroMensagem);
    }
    // Only the two accepted inserts are stored; no refused one left a row behind.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO"), 2);

    auto conversas = ListaConversas(*s_local, {});
    ASSERT_EQ(conversas.size(), 2u);
    EXPECT_EQ(conversas[0].DATA, "01/03/2028") << "a mais nova primeiro";
    EXPECT_EQ(conversas[1].HORA, "10:00:00");
    // Filter fields are subject, status, start and end. The lowercase "d'á" matches nothing
    // against "D'ÁGUA", so the accented capital is not folded, while "D'ÁGUA" with March dates
    // finds only the 01/03 conversation.
    EXPECT_EQ(ListaConversas(*s_local, {"d'á", "Aberto", "", ""}).size(), 0u) << "LIKE distingue o acento";
    EXPECT_EQ(ListaConversas(*s_local, {"D'ÁGUA", "Aberto", "01/03/2028", "31/03/2028"}).size(), 1u);
    // "Fechado" selects status F (see CondicaoComunicacaoTest), and no insert here writes F, so
    // the list is empty.
    EXPECT_EQ(ListaConversas(*s_local, {"", "Fechado", "", ""}).size(), 0u) << "nada grava o status F";
    const auto mensagens = MensagensConversa(*s_local, "01/03/2028", "PRAZO D'ÁGUA");
    ASSERT_EQ(mensagens.size(), 1u);
    EXPECT_EQ(mensagens[0].OBSERVACOES, "Outro dia, outra conversa 👍");
    EXPECT_EQ(mensagens[0].DATABUSCA, "20280301");
    EXPECT_EQ(mensagens[0].IDINTERNO, 0);

    // Only the seller's unsent last message goes.
    const auto primeira = MensagensConversa(*s_local, "29/02/2028", "PRAZO D'ÁGUA").at(0);
    EXPECT_EQ(primeira.OBSERVACOES, "Cliente pede 60 dias'); DELETE FROM TB_COMUNICACAO; --");
    // The first conversation's message is marked sent (E) directly in the table, with no server,
    // so that its deletion can be refused.
    s_local->Executa("UPDATE TB_COMUNICACAO SET STATUS = 'E' WHERE DATA = '29/02/2028'");
    // A sent message is not deleted and the call returns false. The unsent one is deleted, which
    // leaves one row.
    EXPECT_FALSE(ExcluiMensagem(*s_local, primeira.ID)) << "já enviada";
    EXPECT_TRUE(ExcluiMensagem(*s_local, mensagens[0].ID));
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO"), 1);
}

TEST_F(ComunicacaoTest, EnviadaRespondidaRecebidaEContinuada) {
    RelogioFixo relogio("2028-02-29 10:00:00");
    IncluiMensagem(*s_local, "PRAZO", "Pode ser 60 dias?", Agora());
    // The first refresh sends the message and must both connect and finish without error.
    auto r = Atualiza();
    ASSERT_TRUE(r.ConectouServidor);
    ASSERT_FALSE(r.ErroAtualizacao) << r.MensagemErro;
    auto enviada = MensagensConversa(*s_local, "29/02/2028", "PRAZO").at(0);
    // Sending turns STATUS from A to E, stores the server's number in IDINTERNO, and stamps the
    // send date and an hour without seconds from the fixed clock.
    EXPECT_EQ(enviada.STATUS, "E");
    EXPECT_GT(enviada.IDINTERNO, 0);
    EXPECT_EQ(enviada.DATA_ENVIO, "29/02/2028");
    EXPECT_EQ(enviada.HORA_ENVIO, "10:00");
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE TIPO = 'RETORNO'"), 0)
        << "ninguém respondeu ainda";

    // The answer joins the conversation and arrives at the next refresh, once.
    const auto conversa = static_cast<std::int64_t>(enviada.IDINTERNO);
    const auto postada = Responde(
        fmt::format(R"({{"conversa": {}, "texto": "Pode, até 60 dias.", "usuario": "ANA"}})", conversa));
    ASSERT_TRUE(postada);
    EXPECT_EQ(postada->status, 200) << postada->body;
    // The answer arrives with the first refresh, and the second must not add it again, which the
    // count of two rows confirms.
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    auto linhas = MensagensConversa(*s_local, "29/02/2028", "PRAZO");
    ASSERT_EQ(linhas.size(), 2u);
    EXPECT_EQ(linhas[1].TIPO, "RETORNO");
    EXPECT_EQ(linhas[1].USUARIO_RETORNO, "ANA");
    EXPECT_EQ(linhas[1].OBSERVACOES, "Pode, até 60 dias.");
    // A received answer is stored with status A, and a RETORNO in status A enables the
    // new-interaction button.
    EXPECT_EQ(linhas[1].STATUS, "A");
    const auto c = UnicaConversa();
    EXPECT_EQ(c.Interacoes, 2);
    EXPECT_TRUE(EstadoBotoesConversa(linhas[1].TIPO, linhas[1].STATUS).NovaInteracao);

    // The follow-up carries the conversation's number and goes out at the next refresh.
    IncluiInteracao(*s_local, c, linhas[1].IDINTERNO, linhas[1].USUARIO_RETORNO, "Obrigado, fechado então.");
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    EXPECT_EQ(ContaServidor(fmt::format(
                  "SELECT COUNT(*) FROM COMUNICACAO WHERE TIPO = 'MENSAGEM' AND IDINTERNO = {}", conversa)),
              2);
    ASSERT_EQ(Responde(fmt::format(R"({{"conversa": {}, "texto": "Combinado 👍"}})", conversa))->status, 200);
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    linhas = MensagensConversa(*s_local, "29/02/2028", "PRAZO");
    // The four rows come in this order: the message, ANA's answer, the follow-up (now E, carrying
    // ANA from the answer it continues) and the second answer.
    ASSERT_EQ(linhas.size(), 4u);
    EXPECT_EQ(linhas[2].STATUS, "E");
    EXPECT_EQ(linhas[2].USUARIO_RETORNO, "ANA");
    EXPECT_EQ(linhas[3].OBSERVACOES, "Combinado 👍");
    EXPECT_EQ(linhas[3].USUARIO_RETORNO, servidor::kUsuarioRespostaPadrao);
}

TEST_F(ComunicacaoTest, RespostaPostadaSoDestaMaquinaComSenhaEComTextoValido) {
    RelogioFixo relogio("2028-02-29 10:00:00");
    IncluiMensagem(*s_local, "PRAZO", "Texto", Agora());
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    const auto conversa = s_local->ConsultaInteiro("SELECT IDINTERNO FROM TB_COMUNICACAO");
    // Without the Authorization header the post gets 401.
    EXPECT_EQ(Responde(fmt::format(R"({{"conversa": {}, "texto": "x"}})", conversa), false)->status, 401);
    const auto desconhecida = Responde(R"({"conversa": 999999, "texto": "x"})");
    // A conversation number the server does not have gets 400, with the number in the body.
    EXPECT_EQ(desconhecida->status, 400);
    EXPECT_NE(desconhecida->body.find("Conversa 999999"), std::string::npos) << desconhecida->body;
    // Blank text, a 256-character text, a conversa given as a string, and a body that is not JSON
    // each get 400.
    EXPECT_EQ(Responde(fmt::format(R"({{"conversa": {}, "texto": "   "}})", conversa))->status, 400);
    EXPECT_EQ(Responde(fmt::format(R"({{"conversa": {}, "texto": "{}"}})", conversa, std::string(256, 'y')))
                  ->status,
              400);
    EXPECT_EQ(Responde(R"({"conversa": "1; DROP TABLE COMUNICACAO", "texto": "x"})")->status, 400);
    EXPECT_EQ(Responde("não é json")->status, 400);
    // None of the refused posts stored an answer on the server.
    EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM COMUNICACAO WHERE TIPO = 'RETORNO'"), 0);
}

// The server fails while three messages are on the way: the one sent before stays sent, the three stay
// to be sent, and the next refresh sends them without the server storing any twice.
TEST_F(ComunicacaoTest, FalhaNoMeioDoEnvioNaoDuplicaNemPerde) {
    // The same scenario runs once for each of three TipoFalha values set on the server's
    // RecebeComunicacaoJSON step.
    for (const auto tipo : {servidor::TipoFalha::Erro500, servidor::TipoFalha::QuedaNaResposta,
                            servidor::TipoFalha::TabelaCorrompida}) {
        // Casting the enum to int lets a failed check name the failure kind it belongs to.
        SCOPED_TRACE(static_cast<int>(tipo));
        // gtest ran SetUp only once before the body, so each pass empties the tables itself.
        SetUp();
        RelogioFixo relogio("2028-02-29 10:00:00");
        // "PRIMEIRA" is sent before the failure is set, and then A, B and C are added unsent.
        IncluiMensagem(*s_local, "PRIMEIRA", "já vai", Agora());
        ASSERT_FALSE(Atualiza().ErroAtualizacao);
        for (const char* assunto : {"A", "B", "C"})
            IncluiMensagem(*s_local, assunto, std::string("texto ") + assunto, Agora());

        s_servidor->Http().DefineFalha("RecebeComunicacaoJSON", tipo);
        const auto falha = Atualiza();
        EXPECT_TRUE(falha.ErroAtualizacao);
        EXPECT_TRUE(falha.MensagemErro.starts_with("Erro no envio das comunicações ")) << falha.MensagemErro;
        // After the failed refresh the earlier message is still E, and the three are still A with
        // no server number, so none was marked sent.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE STATUS = 'E'"), 1);
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE STATUS = 'A' AND IDINTERNO IS NULL"), 3);

        s_servidor->Http().LimpaFalhas();
        const auto depois = Atualiza();
        EXPECT_FALSE(depois.ErroAtualizacao) << depois.MensagemErro;
        // One refresh after clearing the failure sends everything. There are 4 sent rows with
        // positive numbers, exactly 4 MENSAGEM rows on the server, and 4 distinct numbers on each
        // side, so no message was stored twice even when the failed call had reached the server.
        EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE STATUS = 'E' AND IDINTERNO > 0"), 4);
        EXPECT_EQ(ContaServidor("SELECT COUNT(*) FROM COMUNICACAO WHERE TIPO = 'MENSAGEM'"), 4)
            << "nenhuma duas vezes";
        EXPECT_EQ(ContaServidor("SELECT COUNT(DISTINCT IDINTERNO) FROM COMUNICACAO"), 4);
        EXPECT_EQ(Conta("SELECT COUNT(DISTINCT IDINTERNO) FROM TB_COMUNICACAO"), 4);
    }
}

// An answer whose delivery was lost on the way is delivered again; one stored is not.
TEST_F(ComunicacaoTest, RespostaPerdidaNoCaminhoChegaNaProxima) {
    RelogioFixo relogio("2028-02-29 10:00:00");
    // With the automatic answer on, the server answers the message by itself, with no post needed.
    servidor::DefineRespostaAutomatica(s_servidor->Banco(), true);
    IncluiMensagem(*s_local, "PRAZO", "Pode ser 60 dias?", Agora());
    // Only the step that returns answers fails, so the send goes through and the fetching of
    // answers breaks.
    s_servidor->Http().DefineFalha("RetornaComunicacaoJSON", servidor::TipoFalha::QuedaNaResposta);
    const auto falha = Atualiza();
    EXPECT_TRUE(falha.ErroAtualizacao);
    // The error text names the answer step; the send is already recorded as E and no RETORNO has
    // been stored.
    EXPECT_TRUE(falha.MensagemErro.starts_with("Erro no envio das respostas ")) << falha.MensagemErro;
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE STATUS = 'E'"), 1) << "o envio ficou gravado";
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE TIPO = 'RETORNO'"), 0);

    s_servidor->Http().LimpaFalhas();
    // Two refreshes after clearing give exactly one RETORNO for PRAZO on 29/02/2028. The lost
    // answer was delivered again, and the second refresh did not repeat it.
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    // The desk's acknowledgement joins the conversation it answers.
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TB_COMUNICACAO WHERE TIPO = 'RETORNO' AND ASSUNTO = 'PRAZO' AND "
                    "DATA = '29/02/2028'"),
              1);
    EXPECT_EQ(UnicaConversa().Interacoes, 2);
}

// The conversations waiting for an answer are asked newest first, as the list shows them, and a
// row without the server's number is never asked for.
TEST_F(ComunicacaoTest, RespostasPedidasDaConversaMaisNovaParaAMaisAntiga) {
    {
        RelogioFixo ontem("2028-02-28 09:00:00");
        IncluiMensagem(*s_local, "ANTIGA", "primeira", Agora());
    }
    RelogioFixo relogio("2028-02-29 10:00:00");
    IncluiMensagem(*s_local, "NOVA", "segunda", Agora());
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    // The server answers both conversations directly in its database, oldest first, so the order
    // received can only come from the order the client asks in.
    for (const char* assunto : {"ANTIGA", "NOVA"})
        servidor::RespondeConversa(s_servidor->Banco(),
                                   s_local->ConsultaInteiro(fmt::format(
                                       "SELECT IDINTERNO FROM TB_COMUNICACAO WHERE ASSUNTO = '{}'", assunto)),
                                   std::string("resposta ") + assunto, "ANA");
    // A sent MENSAGEM row with no IDINTERNO, older than both, is added; it must not be asked for
    // and must not make the refresh fail.
    s_local->Executa("INSERT INTO TB_COMUNICACAO (TIPO, DATA, HORA, DATABUSCA, ASSUNTO, OBSERVACOES, STATUS) "
                     "VALUES ('MENSAGEM', '27/02/2028', '08:00:00', '20280227', 'SEM NUMERO', 'x', 'E')");
    ASSERT_FALSE(Atualiza().ErroAtualizacao);
    std::vector<std::string> recebidas;
    // Received answers are read in insertion order (ID), so NOVA before ANTIGA shows that the
    // newest conversation was asked first.
    auto respostas =
        s_local->Prepara("SELECT ASSUNTO FROM TB_COMUNICACAO WHERE TIPO = 'RETORNO' ORDER BY ID");
    while (respostas.Proxima())
        recebidas.push_back(respostas.TextoColuna(0));
    EXPECT_EQ(recebidas, (std::vector<std::string>{"NOVA", "ANTIGA"}));
}

TEST_F(ComunicacaoTest, SemNadaParaTrocarSoVerificaOServidor) {
    // With nothing to send, the refresh still connects to the server and reports no error.
    const auto r = Atualiza();
    EXPECT_TRUE(r.ConectouServidor);
    EXPECT_FALSE(r.ErroAtualizacao);
    auto semServidor = s_servidor->Dados();
    // Both port fields are replaced, so the check cannot reach the server. The result then reports
    // ConectouServidor false and still no error.
    semServidor.portaA = semServidor.portaB = CriptografaTexto("1");
    Progresso silencioso;
    const auto desligado = AtualizaComunicacao({CaminhoBanco(), semServidor, s_sessao}, silencioso);
    EXPECT_FALSE(desligado.ConectouServidor);
    EXPECT_FALSE(desligado.ErroAtualizacao) << "a verificação que falha encerra em silêncio";
}

} // namespace
