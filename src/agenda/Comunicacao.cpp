/*
 * Reads and writes the seller's message conversations in the local TB_COMUNICACAO table.
 * ListaConversas groups rows into conversations using a filter built by CondicaoComunicacao.
 * MensagensConversa loads the rows sharing one date and subject in ID order; MensagensNovas,
 * TextoBalao and EstadoBotoesConversa shape what a view shows from them. IncluiMensagem starts a
 * conversation dated now, IncluiInteracao adds to an existing one by copying its keys, and
 * ExcluiMensagem removes only the seller's last unsent message. Refused input raises ErroMensagem
 * or ErroSisrep.
 */
#include "agenda/Comunicacao.h"

#include "agenda/CondicaoAgenda.h"
#include "common/Erro.h"
#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <fmt/format.h>

#include <algorithm>

namespace sisrep {

namespace {

// The conversation list, line by line; the condition line is the tenth from the end.
constexpr const char* kLinhasConversas[] = {"SELECT ",
                                            "   DATABUSCA,",
                                            "   ASSUNTO,",
                                            "   DATA,",
                                            "   HORA,",
                                            "   CAST(IFNULL(COUNT(*),0) AS INTEGER) AS Interacoes",
                                            "FROM",
                                            "   TB_COMUNICACAO",
                                            "WHERE",
                                            "   (STATUS = 'A')",
                                            "GROUP BY",
                                            "   DATABUSCA,",
                                            "   ASSUNTO,",
                                            "   DATA,",
                                            "   HORA",
                                            "ORDER BY",
                                            "   DATABUSCA DESC,",
                                            "   HORA DESC,",
                                            "   ASSUNTO"};

// The column order here is the index order MensagensConversa reads, from 0 for ID to 11 for
// STATUS.
constexpr const char* kConsultaMensagens =
    "SELECT\n   ID,\n   IDINTERNO,\n   TIPO,\n   DATA,\n   HORA,\n"
    "   DATABUSCA,\n   DATA_ENVIO,\n   HORA_ENVIO,\n   ASSUNTO,\n"
    "   OBSERVACOES,\n   USUARIO_RETORNO,\n   STATUS\nFROM\n"
    "   TB_COMUNICACAO\nWHERE\n   (DATA = :DATA) AND (ASSUNTO = :ASSUNTO)\n"
    "ORDER BY\n   ID";

std::string DataBusca(const std::string& texto) {
    // FormataData's "dd/mm/yyyy" is rearranged to yyyymmdd, so text order matches date order in
    // DATABUSCA comparisons.
    const std::string data = FormataData(texto);
    return data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2);
}

std::string Coluna(const Comando& c, int coluna) {
    // A null column reads as empty text.
    return c.Nula(coluna) ? std::string() : c.TextoColuna(coluna);
}

void ValidaTexto(const std::string& texto) {
    // Text that is blank after trimming is refused; the length limit counts the characters of the
    // untrimmed text.
    if (Apara(texto).empty())
        throw ErroMensagem(ErroMensagem::Campo::Texto, "Informe o texto da mensagem.");
    if (TamanhoCaracteres(texto) > kTamanhoMensagem)
        throw ErroMensagem(ErroMensagem::Campo::Texto,
                           fmt::format("A mensagem aceita no máximo {} caracteres.", kTamanhoMensagem));
}

} // namespace

bool MensagemComunicacao::DoVendedor() const {
    return Apara(TIPO) == "MENSAGEM";
}

CampoDataComunicacao DataInvalidaComunicacao(const FiltroComunicacao& f) {
    // Dates are checked only when both are filled; a single filled date is not an error here, and
    // CondicaoComunicacao then adds no date range.
    if (!DataPreenchida(f.DataInicio) || !DataPreenchida(f.DataFim))
        return CampoDataComunicacao::Nenhum;
    // The start date is checked first, so when both are invalid the start is the one reported.
    if (FormataData(f.DataInicio).empty())
        return CampoDataComunicacao::Inicio;
    if (FormataData(f.DataFim).empty())
        return CampoDataComunicacao::Fim;
    return CampoDataComunicacao::Nenhum;
}

std::string CondicaoComunicacao(const FiltroComunicacao& f) {
    switch (DataInvalidaComunicacao(f)) {
    case CampoDataComunicacao::Inicio:
        throw ErroSisrep(kDataInicialInvalida, f.DataInicio);
    case CampoDataComunicacao::Fim:
        throw ErroSisrep(kDataFinalInvalida, f.DataFim);
    case CampoDataComunicacao::Nenhum:
        break;
    }
    // The second status option filters by its first letter; any other choice lists both 'A' and
    // 'E' rows. Each literal goes through TextoSql.
    std::string condicao = f.Status == kStatusComunicacao[1]
                               ? "  (STATUS = " + TextoSql(f.Status.substr(0, 1)) + ")"
                               : "  (STATUS IN(" + TextoSql("A") + "," + TextoSql("E") + "))";
    const std::string assunto = Apara(f.Assunto);
    if (!assunto.empty())
        condicao += "AND (ASSUNTO LIKE " + TextoSql("%" + assunto + "%") + ")";
    // A range needs both ends filled; DATABUSCA holds yyyymmdd text, so BETWEEN on those strings
    // selects by date.
    if (DataPreenchida(f.DataInicio) && DataPreenchida(f.DataFim))
        condicao += " AND (DATABUSCA BETWEEN " + TextoSql(DataBusca(f.DataInicio)) + " AND " +
                    TextoSql(DataBusca(f.DataFim)) + ")";
    return condicao;
}

std::string TextoConsultaConversas(const std::string& condicao) {
    // With 19 lines, i == 9 is the "(STATUS = 'A')" line, which condicao replaces; adding or
    // removing lines after WHERE moves that index.
    constexpr std::size_t n = std::size(kLinhasConversas);
    std::string texto;
    for (std::size_t i = 0; i < n; ++i) {
        texto += i == n - 10 ? condicao : kLinhasConversas[i];
        if (i + 1 < n)
            texto += "\n";
    }
    return texto;
}

std::vector<Conversa> ListaConversas(Conexao& local, const FiltroComunicacao& filtro) {
    auto consulta = local.Prepara(TextoConsultaConversas(CondicaoComunicacao(filtro)));
    std::vector<Conversa> conversas;
    while (consulta.Proxima())
        conversas.push_back({Coluna(consulta, 0), Coluna(consulta, 1), Coluna(consulta, 2),
                             Coluna(consulta, 3), consulta.InteiroColuna(4)});
    return conversas;
}

std::vector<MensagemComunicacao> MensagensConversa(Conexao& local, const std::string& data,
                                                   const std::string& assunto) {
    auto consulta = local.Prepara(kConsultaMensagens);
    consulta.Texto(":DATA", data).Texto(":ASSUNTO", assunto);
    std::vector<MensagemComunicacao> mensagens;
    while (consulta.Proxima()) {
        MensagemComunicacao m;
        m.ID = consulta.InteiroColuna(0);
        // A null IDINTERNO reads as 0.
        m.IDINTERNO = consulta.Nula(1) ? 0.0 : consulta.RealColuna(1);
        m.TIPO = Coluna(consulta, 2);
        m.DATA = Coluna(consulta, 3);
        m.HORA = Coluna(consulta, 4);
        m.DATABUSCA = Coluna(consulta, 5);
        m.DATA_ENVIO = Coluna(consulta, 6);
        m.HORA_ENVIO = Coluna(consulta, 7);
        m.ASSUNTO = Coluna(consulta, 8);
        m.OBSERVACOES = Coluna(consulta, 9);
        m.USUARIO_RETORNO = Coluna(consulta, 10);
        m.STATUS = Coluna(consulta, 11);
        mensagens.push_back(std::move(m));
    }
    return mensagens;
}

std::vector<MensagemComunicacao> MensagensNovas(const std::vector<MensagemComunicacao>& mensagens,
                                                std::int64_t ultimoId) {
    auto inicio = mensagens.begin();
    // An ultimoId of 0 or less returns every message. Otherwise the result starts after that ID:
    // with IDs 3, 5, 8 and ultimoId 5, only 8 is returned. An ID not in the list returns nothing,
    // since find_if gives end.
    if (ultimoId > 0) {
        inicio = std::find_if(mensagens.begin(), mensagens.end(),
                              [ultimoId](const MensagemComunicacao& m) { return m.ID == ultimoId; });
        if (inicio != mensagens.end())
            ++inicio;
    }
    return {inicio, mensagens.end()};
}

std::string TextoBalao(const MensagemComunicacao& m, const std::string& nomeVendedor) {
    // A header line with sender, send date and time, a blank line, then the text; the seller's own
    // messages show nomeVendedor and replies show USUARIO_RETORNO.
    return (m.DoVendedor() ? nomeVendedor : m.USUARIO_RETORNO) + " " + Apara(m.DATA_ENVIO) + " " +
           Apara(m.HORA_ENVIO) + "\r\n\r\n" + Apara(m.OBSERVACOES) + "\r\n";
}

BotoesConversa EstadoBotoesConversa(const std::string& tipoUltima, const std::string& statusUltima) {
    BotoesConversa b;
    // A new interaction may only follow a reply. Deletion applies only to the seller's last
    // message still in status 'A', with the status compared untrimmed.
    b.NovaInteracao = Apara(tipoUltima) == "RETORNO";
    b.EliminarMensagem = Apara(tipoUltima) == "MENSAGEM" && statusUltima == "A";
    return b;
}

bool AssuntoUsadoNaData(Conexao& local, const std::string& assunto, const std::string& data) {
    auto consulta = local.Prepara(
        "SELECT\n   ID\nFROM\n   TB_COMUNICACAO\nWHERE\n   (DATA =    :DATA) AND\n   (ASSUNTO = :ASSUNTO)");
    consulta.Texto(":DATA", data).Texto(":ASSUNTO", assunto);
    // Any row with this date and subject counts as used.
    return consulta.Proxima();
}

void IncluiMensagem(Conexao& local, const std::string& assunto, const std::string& texto,
                    const Momento& agora) {
    if (Apara(assunto).empty())
        throw ErroMensagem(ErroMensagem::Campo::Assunto, "Informe o assunto da mensagem.");
    if (TamanhoCaracteres(assunto) > kTamanhoAssunto)
        throw ErroMensagem(ErroMensagem::Campo::Assunto,
                           fmt::format("O assunto aceita no máximo {} caracteres.", kTamanhoAssunto));
    ValidaTexto(texto);
    // Date and subject identify a conversation, so a second new one with the same subject on the
    // same day is refused; this runs after the subject and text checks.
    if (AssuntoUsadoNaData(local, assunto, agora.Data()))
        throw ErroMensagem(ErroMensagem::Campo::Assunto, kAssuntoRepetido);
    // IDINTERNO and the send fields are left out, and the row starts in status 'A'.
    local
        .Prepara("INSERT INTO TB_COMUNICACAO (TIPO, DATA, HORA, DATABUSCA, ASSUNTO, OBSERVACOES, STATUS) "
                 "VALUES ('MENSAGEM', :DATA, :HORA, :DATABUSCA, :ASSUNTO, :OBSERVACOES, 'A')")
        .Texto(":DATA", agora.Data())
        .Texto(":HORA", agora.Hora())
        .Texto(":DATABUSCA", DataBusca(agora.Data()))
        .Texto(":ASSUNTO", assunto)
        .Texto(":OBSERVACOES", texto)
        .Executa();
}

void IncluiInteracao(Conexao& local, const Conversa& conversa, double idInterno,
                     const std::string& usuarioRetorno, const std::string& texto) {
    ValidaTexto(texto);
    auto insere =
        local.Prepara("INSERT INTO TB_COMUNICACAO (IDINTERNO, TIPO, DATA, HORA, DATABUSCA, ASSUNTO, "
                      "OBSERVACOES, USUARIO_RETORNO, STATUS) VALUES (:IDINTERNO, 'MENSAGEM', :DATA, "
                      ":HORA, :DATABUSCA, :ASSUNTO, :OBSERVACOES, :USUARIO_RETORNO, 'A')");
    // An internal id of 0 or less is stored as NULL.
    if (idInterno > 0)
        insere.Real(":IDINTERNO", idInterno);
    else
        insere.Nulo(":IDINTERNO");
    // Copying the conversation's date, time, search date and subject keeps the new row in the same
    // group for ListaConversas and MensagensConversa.
    insere.Texto(":DATA", conversa.DATA)
        .Texto(":HORA", conversa.HORA)
        .Texto(":DATABUSCA", conversa.DATABUSCA)
        .Texto(":ASSUNTO", conversa.ASSUNTO)
        .Texto(":OBSERVACOES", texto)
        .Texto(":USUARIO_RETORNO", usuarioRetorno)
        .Executa();
}

bool ExcluiMensagem(Conexao& local, std::int64_t id) {
    // Only while it is still the seller's own, unsent, and nothing was added after it.
    auto apaga = local.Prepara(
        "DELETE FROM\n   TB_COMUNICACAO\nWHERE\n   ID = :ID AND TIPO = 'MENSAGEM' AND STATUS = 'A' AND NOT "
        "EXISTS "
        "(SELECT 1 FROM TB_COMUNICACAO D, TB_COMUNICACAO M WHERE M.ID = :ID AND D.DATA = M.DATA AND "
        "D.ASSUNTO = M.ASSUNTO AND D.ID > M.ID)");
    // Any later row in the same conversation (D.ID > M.ID) blocks the delete; the return value
    // tells whether a row was removed.
    apaga.Inteiro(":ID", id).Executa();
    return local.LinhasAlteradas() > 0;
}

} // namespace sisrep
