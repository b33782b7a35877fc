// Visits created, listed by each condition, replied and listed again against the reference server;
// the reminder count around today.
#include "AgendaDeTeste.h"
#include "agenda/Agenda.h"
#include "common/Relogio.h"
#include "common/TCriptografa.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace sisrep;

namespace {

// Each test runs against the suite's shared server and synchronised database from AgendaTeste.
class AgendaServidorTest : public test::AgendaTeste {
protected:
    void SetUp() override {
        // The AGENDA table and its sqlite_sequence entry are emptied, so every test starts with no
        // visits and numbering starts again.
        s_servidor->Banco().Executa("DELETE FROM AGENDA");
        s_servidor->Banco().Executa("DELETE FROM sqlite_sequence WHERE name = 'AGENDA'");
    }

    ParametrosServidorAgenda Parametros() const { return {CaminhoBanco(), s_servidor->Dados(), s_sessao}; }

    ResultadoConsultaAgenda Consulta(FiltroAgenda filtro) const {
        // Whatever vendor code the caller put in the filter is replaced by the session's.
        filtro.CodigoVendedor = s_sessao.CodigoVendedor;
        return ConsultaAgenda(Parametros(), filtro);
    }

    std::vector<std::int64_t> Ids(FiltroAgenda filtro) const {
        const auto r = Consulta(std::move(filtro));
        // EXPECT rather than ASSERT lets the helper still return. A failure prints the server's
        // message.
        EXPECT_TRUE(r.RecebeuCadastro) << r.MensagemErro;
        std::vector<std::int64_t> ids;
        for (const auto& a : r.Agendamentos)
            ids.push_back(a.AG_ID);
        return ids;
    }

    std::int64_t Grava(const DadosEditorAgenda& dados) const {
        const auto r =
            GravaAgendamento(Parametros(), MontaAgendamento(dados, s_sessao.CodigoVendedor, Agora()));
        EXPECT_TRUE(r.IsSuccess) << r.MensagemErro;
        // The helper returns 0 when nothing was recorded, which ASSERT_GT(a, 0) catches.
        return r.Gravado ? r.Gravado->AG_ID : 0;
    }
};

TEST_F(AgendaServidorTest, CriadoListadoPorCondicaoRespondidoEListadoDeNovo) {
    // The clock is fixed on a leap day, so 29/02/2028 must be accepted and come back unchanged.
    RelogioFixo relogio("2028-02-29 09:00:00");
    // The quotes, the semicolon and the "--" check that the text reaches the server and comes back
    // as plain data.
    const std::int64_t a =
        Grava({false, 0, "1", "29/02/2028", "", "Apresentar 'linha' nova; -- sem SQL", ""});
    const std::int64_t b = Grava({false, 0, "2", "10/03/2028", "", "Cobrar título 😀", ""});
    const std::int64_t c = Grava({false, 0, "1", "01/04/2028", "", "Visita de rotina", ""});
    ASSERT_GT(a, 0);
    const auto gravado = Consulta({0, "1", "Todos", "29/02/2028", "29/02/2028"});
    ASSERT_EQ(gravado.Agendamentos.size(), 1u);
    EXPECT_EQ(gravado.Agendamentos[0].AG_MENSAGEM, "Apresentar 'linha' nova; -- sem SQL");
    EXPECT_EQ(gravado.Agendamentos[0].AG_STATUS, "ABERTO");
    EXPECT_EQ(gravado.Agendamentos[0].DataBr(), "29/02/2028");
    EXPECT_FALSE(gravado.Agendamentos[0].CL_RAZAO.empty()) << "o servidor junta o nome do cliente";
    EXPECT_EQ(Consulta({0, "2", "Todos", "", ""}).Agendamentos.at(0).AG_MENSAGEM, "Cobrar título 😀");

    using V = std::vector<std::int64_t>;
    // The dates are a on 29/02, b on 10/03 and c on 01/04, so date order is a, b, c.
    EXPECT_EQ(Ids({0, "", "Aberto", "", ""}), (V{a, b, c})) << "em ordem de data";
    EXPECT_EQ(Ids({0, "1", "Aberto", "", ""}), (V{a, c}));
    // The bounds are inclusive. From 01/03 on gives b and c; up to 10/03 gives a and b; both
    // bounds give only b.
    EXPECT_EQ(Ids({0, "", "Todos", "01/03/2028", ""}), (V{b, c}));
    EXPECT_EQ(Ids({0, "", "Todos", "", "10/03/2028"}), (V{a, b}));
    EXPECT_EQ(Ids({0, "", "Todos", "01/03/2028", "31/03/2028"}), (V{b}));
    EXPECT_EQ(Ids({0, "", "Fechado", "", ""}), V{});

    // The reply closes the visit; it then lists as closed, with its reply moment.
    RelogioFixo depois("2028-03-10 17:30:00");
    // The true flag with id b edits the existing visit. The client field is empty, yet AG_CODCLI
    // must stay 2.
    EXPECT_EQ(Grava({true, b, "", "10/03/2028", "10/03/2028", "Cobrar título 😀", "Pagou à vista."}), b);
    const auto fechados = Consulta({0, "", "Fechado", "", ""});
    ASSERT_EQ(fechados.Agendamentos.size(), 1u);
    EXPECT_EQ(fechados.Agendamentos[0].AG_ID, b);
    EXPECT_EQ(fechados.Agendamentos[0].AG_RETORNO, "Pagou à vista.");
    EXPECT_EQ(fechados.Agendamentos[0].AG_CODCLI, 2) << "a edição não perde o cliente";
    // Only the first 16 characters are compared, up to the minute, so the seconds and fractions do
    // not matter.
    EXPECT_EQ(fechados.Agendamentos[0].AG_DATA_RETORNO.substr(0, 16), "2028-03-10 17:30");
    EXPECT_TRUE(fechados.Agendamentos[0].Finalizado());
    EXPECT_EQ(Ids({0, "", "Aberto", "", ""}), (V{a, c}));

    // A finished visit cannot be changed, not even by a client that skips the screen's check.
    const auto alterado = GravaAgendamento(
        Parametros(), MontaAgendamento({true, b, "", "10/03/2028", "10/03/2028", "Outra", ""}, 123, Agora()));
    EXPECT_TRUE(alterado.IsServerConnected);
    EXPECT_FALSE(alterado.IsSuccess);
    EXPECT_TRUE(InterpretaGravacaoAgenda(alterado).Mensagem.starts_with("Erro ao gravar o agendamento: "));
    EXPECT_TRUE(alterado.MensagemErro.ends_with("Agendamento finalizado, alteração não permitida"))
        << alterado.MensagemErro;
}

TEST_F(AgendaServidorTest, RecusasDoServidorChegamComoMensagem) {
    RelogioFixo relogio("2028-02-29 09:00:00");
    const auto semCliente = GravaAgendamento(
        Parametros(), MontaAgendamento({false, 0, "999999", "29/02/2028", "", "x", ""}, 123, Agora()));
    EXPECT_TRUE(InterpretaGravacaoAgenda(semCliente).Mensagem.ends_with("Cliente 999999 não encontrado."))
        << semCliente.MensagemErro;

    // A visit of another representative is not his to change.
    s_servidor->Banco().Executa(
        "INSERT INTO AGENDA (AG_ID, AG_CODCLI, AG_VENDEDOR, AG_STATUS, AG_DATA, AG_DATA_BUSCA, AG_MENSAGEM) "
        "VALUES (77, 3, 124, 'ABERTO', '2028-03-01 00:00:00.000', '20280301', 'da Maria')");
    const auto alheio = GravaAgendamento(
        Parametros(),
        MontaAgendamento({true, 77, "", "01/03/2028", "01/03/2028", "minha", ""}, 123, Agora()));
    EXPECT_TRUE(alheio.MensagemErro.ends_with("Agendamento 77 não encontrado")) << alheio.MensagemErro;
    // The list is empty because the refused client-999999 visit stored nothing and row 77 is
    // another vendor's.
    EXPECT_TRUE(Ids({0, "", "Todos", "", ""}).empty()) << "nem aparece na consulta dele";

    // The injected 500 still counts as reaching the server, so ConectouServidor stays true and the
    // error text is embedded in the message.
    s_servidor->Http().DefineFalha("BuscaCadastroAgendaNovoJSON", servidor::TipoFalha::Erro500);
    const auto falha = Consulta({0, "", "Aberto", "", ""});
    EXPECT_TRUE(falha.ConectouServidor);
    EXPECT_EQ(InterpretaConsultaAgenda(falha).Mensagem,
              "Erro ao consultar os agendamentos: " + falha.MensagemErro + ".");
    EXPECT_TRUE(falha.MensagemErro.ends_with("Falha simulada em BuscaCadastroAgendaNovoJSON."))
        << falha.MensagemErro;

    ParametrosServidorAgenda semServidor = Parametros();
    // Both ports are replaced by the encrypted text "1", so no connection is made and the
    // connection-failure message is expected.
    semServidor.dados.portaA = semServidor.dados.portaB = CriptografaTexto("1");
    const auto desligado = ConsultaAgenda(semServidor, {123, "", "Aberto", "", ""});
    EXPECT_FALSE(desligado.ConectouServidor);
    EXPECT_TRUE(InterpretaConsultaAgenda(desligado).Mensagem.starts_with(
        "Erro na conexão ao servidor. Por favor, tente mais tarde.\nSe o erro persistir, entre em contato "
        "com "
        "nosso suporte."));
}

TEST_F(AgendaServidorTest, LembreteContaOsAbertosAteHoje) {
    // The clock is 00:20 on 29/02, so "hoje" is a visit dated at midnight of the same day.
    RelogioFixo relogio("2028-02-29 00:20:00");
    s_servidor->Banco().Executa(R"SQL(
INSERT INTO AGENDA (AG_CODCLI, AG_VENDEDOR, AG_STATUS, AG_DATA, AG_DATA_BUSCA, AG_MENSAGEM, AG_RETORNO) VALUES
  (1, 123, 'ABERTO', '2028-02-27 00:00:00.000', '20280227', 'anteontem', NULL),
  (1, 123, 'ABERTO', '2028-02-29 00:00:00.000', '20280229', 'hoje', NULL),
  (1, 123, 'ABERTO', '2028-03-01 00:00:00.000', '20280301', 'amanhã', NULL),
  (1, 123, 'FECHADO', '2028-02-28 00:00:00.000', '20280228', 'ontem', 'feito'),
  (1, 124, 'ABERTO', '2028-02-28 00:00:00.000', '20280228', 'de outro', NULL))SQL");
    const auto r = Consulta(FiltroLembreteAgenda(0, DataHoje()));
    ASSERT_TRUE(r.RecebeuCadastro) << r.MensagemErro;
    // Of the five rows, only "anteontem" and "hoje" count: "amanhã" is later, "ontem" is closed
    // and "de outro" is vendor 124's.
    EXPECT_EQ(r.Agendamentos.size(), 2u);
    EXPECT_EQ(TextoLembreteAgenda(r.Agendamentos.size()), "Existe(m) 2 agendamento(s) aberto(s) até hoje.");
}

} // namespace
