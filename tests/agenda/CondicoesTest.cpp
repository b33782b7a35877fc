// The condition texts of the agenda query and of the message list, and the small rules of the
// message window (counters, bubbles, buttons), without a server.
#include "agenda/Agenda.h"
#include "agenda/Comunicacao.h"
#include "agenda/CondicaoAgenda.h"
#include "common/Erro.h"
#include "common/Relogio.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

using namespace sisrep;

namespace {

// One case for MontaCondicaoAgenda: a name for SCOPED_TRACE, the filter (seller, customer, status,
// start, end) and the exact WHERE text expected.
struct CasoCondicao {
    const char* nome;
    FiltroAgenda filtro;
    const char* esperado;
};

const CasoCondicao kCasosAgenda[] = {
    {"aberto sem mais nada",
     {123, "", "Aberto", "", ""},
     "WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_STATUS = 'ABERTO')"},
    {"todos não filtra status", {123, "", "Todos", "", ""}, "WHERE AGRP.AG_VENDEDOR = 123"},
    {"cliente com seis dígitos",
     {123, "42", "Fechado", "", ""},
     "WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_CODCLI = '000042') AND (AGRP.AG_STATUS = 'FECHADO')"},
    {"só início",
     {123, "", "Todos", "01/02/2028", "  /  /    "},
     "WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_DATA_BUSCA >= '20280201')"},
    {"só fim usa <=",
     {123, "", "Todos", "", "29/02/2028"},
     "WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_DATA_BUSCA <= '20280229')"},
    {"período",
     {123, "", "Aberto", "01/02/2028", "29/02/2028"},
     "WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_STATUS = 'ABERTO') AND (AGRP.AG_DATA_BUSCA BETWEEN "
     "'20280201' AND "
     "'20280229')"},
};

} // namespace

TEST(CondicaoAgendaTest, TextosDaCondicao) {
    for (const auto& caso : kCasosAgenda) {
        SCOPED_TRACE(caso.nome);
        EXPECT_EQ(MontaCondicaoAgenda(caso.filtro), caso.esperado);
    }
    // Condition and order each go as a one-object JSON array, and kOrdemAgenda's text starts with
    // a space before ORDER BY.
    EXPECT_EQ(ArgumentoCondicao("X").dump(), R"([{"Condicao":"X"}])");
    EXPECT_EQ(ArgumentoOrdem(kOrdemAgenda).dump(), R"([{"Ordem":" ORDER BY AGRP.AG_DATA_BUSCA"}])");
}

TEST(CondicaoAgendaTest, DatasPreenchidasEInvalidas) {
    // The blank mask is not invalid. 30/02/2028 fails as the start, month 13 fails as the end, and
    // a partly typed "1 /  /    " counts as an invalid end rather than an empty one.
    EXPECT_EQ(DataInvalidaAgenda({123, "", "Todos", "  /  /    ", ""}), CampoDataAgenda::Nenhum);
    EXPECT_EQ(DataInvalidaAgenda({123, "", "Todos", "30/02/2028", ""}), CampoDataAgenda::Inicio);
    EXPECT_EQ(DataInvalidaAgenda({123, "", "Todos", "01/02/2028", "12/13/2028"}), CampoDataAgenda::Fim);
    EXPECT_EQ(DataInvalidaAgenda({123, "", "Todos", "", "1 /  /    "}), CampoDataAgenda::Fim);
}

TEST(CondicaoAgendaTest, LembreteAteHoje) {
    // The reminder filter asks for open visits up to the given date, and TextoLembreteAgenda puts
    // the count into a fixed sentence.
    const auto filtro = FiltroLembreteAgenda(123, "29/02/2028");
    EXPECT_EQ(MontaCondicaoAgenda(filtro), "WHERE AGRP.AG_VENDEDOR = 123 AND (AGRP.AG_STATUS = 'ABERTO') AND "
                                           "(AGRP.AG_DATA_BUSCA <= '20280229')");
    EXPECT_EQ(TextoLembreteAgenda(3), "Existe(m) 3 agendamento(s) aberto(s) até hoje.");
}

TEST(EditorAgendaTest, LinhaEnviadaERecusas) {
    // This one moment serves both as "today" for the date rules and as the stamp written into the
    // row.
    const Momento agora = *LeMomento("2028-02-29 10:15:00");
    DadosEditorAgenda novo{false, 0, "7", "01/03/2028", "", "  Levar o catálogo 'novo'  ", ""};
    // A new visit (first field false, id 0) for customer "7" gives a row named fdAgendamento.
    // Customer and seller are reals and the status is ABERTO. The date is midnight plus its
    // yyyymmdd key, the message is trimmed, the creation is stamped with now, and the return date
    // is null.
    Tabela linha = MontaAgendamento(novo, 123, agora);
    EXPECT_EQ(linha.Nome(), "fdAgendamento");
    EXPECT_EQ(linha.Real(0, "AG_CODCLI"), 7);
    EXPECT_EQ(linha.Real(0, "AG_VENDEDOR"), 123);
    EXPECT_EQ(linha.Texto(0, "AG_STATUS"), "ABERTO");
    EXPECT_EQ(linha.Texto(0, "AG_DATA"), "2028-03-01 00:00:00.000");
    EXPECT_EQ(linha.Texto(0, "AG_DATA_BUSCA"), "20280301");
    EXPECT_EQ(linha.Texto(0, "AG_MENSAGEM"), "Levar o catálogo 'novo'");
    EXPECT_EQ(linha.Texto(0, "AG_DATA_CADASTRO"), "2028-02-29 10:15:00.000");
    EXPECT_TRUE(linha.Nulo(0, *linha.ProcuraCampo("AG_DATA_RETORNO")));

    // A reply closes the visit and stamps its moment; an edit leaves customer and author out.
    DadosEditorAgenda resposta{true, 9, "", "20/02/2028", "20/02/2028", "Levar", "Fez pedido."};
    // With the first field true and id 9, the row closes the visit: FECHADO, AG_DATA_RETORNO
    // stamped with now, AG_ID 9, and AG_CODCLI null.
    linha = MontaAgendamento(resposta, 123, agora);
    EXPECT_EQ(linha.Texto(0, "AG_STATUS"), "FECHADO");
    EXPECT_EQ(linha.Texto(0, "AG_DATA_RETORNO"), "2028-02-29 10:15:00.000");
    EXPECT_EQ(linha.Inteiro(0, "AG_ID"), 9);
    EXPECT_TRUE(linha.Nulo(0, *linha.ProcuraCampo("AG_CODCLI")));

    struct Recusa {
        DadosEditorAgenda dados;
        ErroEditorAgenda::Campo campo;
        const char* texto;
    };
    const Recusa recusas[] = {
        {{false, 0, "7", "31/02/2028", "", "x", ""},
         ErroEditorAgenda::Campo::Data,
         "Data inválida, verifique"},
        {{false, 0, "7", "1/3/28", "", "x", ""}, ErroEditorAgenda::Campo::Data, "Data inválida, verifique"},
        {{false, 0, "7", "28/02/2028", "", "x", ""},
         ErroEditorAgenda::Campo::Data,
         "A data do agendamento não pode ser anterior a hoje."},
        {{true, 9, "", "19/02/2028", "20/02/2028", "x", ""},
         ErroEditorAgenda::Campo::Data,
         "A data do agendamento não pode ser anterior a hoje."},
        {{false, 0, "7", "29/02/2028", "", "   ", ""},
         ErroEditorAgenda::Campo::Mensagem,
         "Informe a mensagem do agendamento."},
        {{false, 0, "7", "29/02/2028", "", std::string(251, 'a'), ""},
         ErroEditorAgenda::Campo::Mensagem,
         "A mensagem do agendamento aceita no máximo 250 caracteres."},
        {{true, 9, "", "29/02/2028", "29/02/2028", "x", std::string(251, 'b')},
         ErroEditorAgenda::Campo::Retorno,
         "A resposta do agendamento aceita no máximo 250 caracteres."},
    };
    for (const auto& recusa : recusas) {
        SCOPED_TRACE(recusa.texto);
        // A wrong field or a wrong text fails the checks inside the catch; no throw at all reaches
        // ADD_FAILURE.
        try {
            MontaAgendamento(recusa.dados, 123, agora);
            ADD_FAILURE() << "aceitou";
        } catch (const ErroEditorAgenda& erro) {
            EXPECT_EQ(erro.campo, recusa.campo);
            EXPECT_STREQ(erro.what(), recusa.texto);
        }
    }
    // An open visit whose day passed keeps its date and can still be answered.
    EXPECT_NO_THROW(MontaAgendamento({true, 9, "", "20/02/2028", "20/02/2028", "x", "feito"}, 123, agora));
}

TEST(EditorAgendaTest, Contadores) {
    // 250 of 250 leaves 0. "linha\r\nlinha" is 5 + 2 + 5 = 12, so 255 − 12 = 243, with CR and LF
    // counted as two. "ação 👍" is 4 + 1 + 2 = 7, so 255 − 7 = 248.
    EXPECT_EQ(CaracteresRestantes(std::string(250, 'a'), 250), "0 caracteres restantes.");
    EXPECT_EQ(CaracteresRestantes("linha\r\nlinha", 255), "243 caracteres restantes.");
    EXPECT_EQ(CaracteresRestantes("ação 👍", 255), "248 caracteres restantes.") << "o emoji conta dois";
}

TEST(CondicaoComunicacaoTest, LinhaDaCondicao) {
    // An empty filter lists statuses A and E, and Fechado gives F. The subject is trimmed, has its
    // quote doubled and is wrapped in %. The expected texts are compared exactly, spacing
    // included.
    EXPECT_EQ(CondicaoComunicacao({}), "  (STATUS IN('A','E'))");
    EXPECT_EQ(CondicaoComunicacao({"", "Fechado", "", ""}), "  (STATUS = 'F')");
    EXPECT_EQ(CondicaoComunicacao({"  D'AGUA ", "Aberto", "", ""}),
              "  (STATUS IN('A','E'))AND (ASSUNTO LIKE '%D''AGUA%')");
    EXPECT_EQ(CondicaoComunicacao({"", "Aberto", "01/02/2028", "29/02/2028"}),
              "  (STATUS IN('A','E')) AND (DATABUSCA BETWEEN '20280201' AND '20280229')");
    // One date alone is neither checked nor used.
    EXPECT_EQ(CondicaoComunicacao({"", "Aberto", "99/99/9999", "  /  /    "}), "  (STATUS IN('A','E'))");
    // The start is checked only when the end is filled. With a blank end, 99/99/9999 gives Nenhum;
    // with an end it gives Inicio; and 32/01 as the end gives Fim.
    EXPECT_EQ(DataInvalidaComunicacao({"", "Aberto", "99/99/9999", "  /  /    "}),
              CampoDataComunicacao::Nenhum);
    EXPECT_EQ(DataInvalidaComunicacao({"", "Aberto", "99/99/9999", "01/01/2028"}),
              CampoDataComunicacao::Inicio);
    EXPECT_EQ(DataInvalidaComunicacao({"", "Aberto", "01/01/2028", "32/01/2028"}), CampoDataComunicacao::Fim);
    // A bad pair never reaches the text: it is refused in the user's words.
    for (const auto& [inicio, fim, mensagem] :
         {std::tuple{"31/02/2028", "01/03/2028", "Data inicial inválida."},
          std::tuple{"01/02/2028", "00/03/2028", "Data final inválida."}}) {
        // Dates shaped right but impossible (31/02, day 00) make CondicaoComunicacao throw
        // ErroSisrep with the user's message instead of returning text.
        try {
            CondicaoComunicacao({"", "Aberto", inicio, fim});
            ADD_FAILURE() << inicio << " a " << fim;
        } catch (const ErroSisrep& erro) {
            EXPECT_STREQ(erro.what(), mensagem);
        }
    }

    // The condition is placed after WHERE, and the text before GROUP BY is compared exactly, each
    // group's row count coming back as Interacoes.
    const std::string texto = TextoConsultaConversas("  (X)");
    EXPECT_EQ(
        texto.substr(0, texto.find("GROUP BY")),
        "SELECT \n   DATABUSCA,\n   ASSUNTO,\n   DATA,\n   HORA,\n   CAST(IFNULL(COUNT(*),0) AS INTEGER) AS "
        "Interacoes\nFROM\n   TB_COMUNICACAO\nWHERE\n  (X)\n");
}

TEST(CondicaoComunicacaoTest, BaloesEBotoes) {
    MensagemComunicacao minha;
    minha.TIPO = "MENSAGEM";
    minha.DATA_ENVIO = "29/02/2028 ";
    minha.HORA_ENVIO = "10:05";
    minha.OBSERVACOES = " Pode ser 60 dias? ";
    // The header holds the name, then the send date and hour trimmed, then a blank line, the
    // trimmed text and CRLF. A MENSAGEM uses the name passed in, and a RETORNO uses
    // USUARIO_RETORNO.
    EXPECT_EQ(TextoBalao(minha, "REPRESENTANTE"),
              "REPRESENTANTE 29/02/2028 10:05\r\n\r\nPode ser 60 dias?\r\n");
    MensagemComunicacao resposta = minha;
    resposta.TIPO = "RETORNO";
    resposta.USUARIO_RETORNO = "CENTRAL";
    EXPECT_EQ(TextoBalao(resposta, "REPRESENTANTE").substr(0, 8), "CENTRAL ");

    // An answer in A allows only a new interaction, and an own message in A allows only deletion.
    // A sent (E) message cannot be deleted, and empty values enable nothing.
    EXPECT_TRUE(EstadoBotoesConversa("RETORNO", "A").NovaInteracao);
    EXPECT_FALSE(EstadoBotoesConversa("RETORNO", "A").EliminarMensagem);
    EXPECT_TRUE(EstadoBotoesConversa("MENSAGEM", "A").EliminarMensagem);
    EXPECT_FALSE(EstadoBotoesConversa("MENSAGEM", "A").NovaInteracao);
    EXPECT_FALSE(EstadoBotoesConversa("MENSAGEM", "E").EliminarMensagem);
    EXPECT_FALSE(EstadoBotoesConversa("", "").NovaInteracao);

    std::vector<MensagemComunicacao> todas(3);
    todas[0].ID = 4;
    todas[1].ID = 7;
    todas[2].ID = 9;
    // With 0 all three come back. With 7 only ID 9 comes back, and with 5, an ID not in the list,
    // nothing does, so the rows after the given ID are returned.
    EXPECT_EQ(MensagensNovas(todas, 0).size(), 3u);
    ASSERT_EQ(MensagensNovas(todas, 7).size(), 1u);
    EXPECT_EQ(MensagensNovas(todas, 7)[0].ID, 9);
    EXPECT_TRUE(MensagensNovas(todas, 5).empty());
}
