// The representatives' agenda on the server: visits saved by RecebeAgendaJSON and queried by
// BuscaCadastroAgendaNovoJSON with the condition the client sends, read by a whitelist.
#include "ArgumentosTSM.h"
#include "CondicaoAgendaServidor.h"
#include "ConsultaTabela.h"
#include "MetodosTSM.h"
#include "RelogioServidor.h"
#include "common/Erro.h"
#include "common/Relogio.h"
#include "common/Textos.h"
#include "common/Utf8.h"
#include "database/Conexao.h"

#include <fmt/format.h>

namespace sisrep::servidor {

namespace {

// Upper limit for the message and for the reply of a visit, counted with TamanhoCaracteres in
// ValidaTexto.
constexpr std::size_t kTamanhoTexto = 250;
// The LEFT JOIN still returns a visit whose customer row is missing, with CL_RAZAO null.
// RecebeAgenda and BuscaAgenda both append their WHERE clause to this text.
constexpr const char* kSelecao =
    "SELECT A.*, C.CL_RAZAO FROM AGENDA A LEFT JOIN CLIENTES C ON C.CL_SEQCLI = A.AG_CODCLI";

// Reads only row 0, which is the one row RecebeAgenda accepts. An absent column gives an empty
// string, so it is handled the same as a blank field.
std::string Campo(const Tabela& t, std::string_view nome) {
    const auto indice = t.ProcuraCampo(nome);
    return indice ? t.Texto(0, *indice) : std::string();
}

// An absent column or a null value gives 0. Any other value is read as a real number and rounded,
// so 12.6 becomes 13. For AG_ID, that 0 is what selects the insert branch.
std::int64_t Inteiro(const Tabela& t, std::string_view nome) {
    const auto indice = t.ProcuraCampo(nome);
    return indice && !t.Nulo(0, *indice) ? std::llround(t.Real(0, *indice)) : 0;
}

/// The text of the one object of a JSON array argument ([{"Condicao": "..."}]); empty when absent.
std::string TextoDoArray(const nlohmann::ordered_json& array, const char* chave) {
    if (array.is_null())
        return {};
    // Accepts only null, an empty array, or an array of exactly one object. An empty array or a
    // missing key yields no text, which means no condition or no order.
    if (!array.is_array() || array.size() > 1 || (array.size() == 1 && !array[0].is_object()))
        throw ErroSisrep(fmt::format("Argumento {} mal formado.", chave));
    if (array.empty() || !array[0].contains(chave))
        return {};
    if (!array[0][chave].is_string())
        throw ErroSisrep(fmt::format("Argumento {} mal formado.", chave));
    return array[0][chave].get<std::string>();
}

/// "yyyy-mm-dd[ ...]" or "dd/mm/yyyy[ ...]" as "yyyy-mm-dd 00:00:00.000"; empty stays empty (a visit
/// without a date); throws on any other text.
std::string DiaDoAgendamento(const std::string& texto) {
    if (texto.empty())
        return {};
    std::string iso = texto;
    // Text with slashes at positions 2 and 5 is read as dd/mm/yyyy. The year (characters 6 to 9),
    // the month (3 to 4) and the day (0 to 1) are rearranged into yyyy-mm-dd.
    if (texto.size() >= 10 && texto[2] == '/' && texto[5] == '/')
        iso = texto.substr(6, 4) + "-" + texto.substr(3, 2) + "-" + texto.substr(0, 2);
    // Only the first ten characters are parsed, so a time after the date is dropped. Text shorter
    // than ten characters has no moment and is refused.
    const auto momento = iso.size() >= 10 ? LeMomento(iso.substr(0, 10)) : std::nullopt;
    if (!momento)
        throw ErroSisrep(fmt::format("Data do agendamento inválida: {}", texto));
    return momento->DataIso() + " 00:00:00.000";
}

// Throws with `qual` naming the field, so the client sees which of the two texts was too long.
void ValidaTexto(const std::string& texto, const char* qual) {
    if (TamanhoCaracteres(texto) > kTamanhoTexto)
        throw ErroSisrep(fmt::format("{} do agendamento com mais de {} caracteres", qual, kTamanhoTexto));
}

} // namespace

std::vector<ValorServidor> MetodosTSM::RecebeAgenda(const Argumentos& a) {
    const auto vendedor = Codigo(a, 0, "vendedor");
    const auto& lista = ListaArgumento(a, 1);
    // Exactly one table holding exactly one row. Anything else is refused before a field is read.
    if (lista.Quantidade() != 1 || lista.TabelaNaPosicao(0).Linhas() != 1)
        throw ErroSisrep("Agendamento não recebido.");
    const Tabela& agenda = lista.TabelaNaPosicao(0);
    // The date is normalised first, so a visit with a bad date is refused before any check on its
    // message.
    const std::string dataIso = DiaDoAgendamento(Campo(agenda, "AG_DATA"));
    const std::string mensagem = Apara(Campo(agenda, "AG_MENSAGEM"));
    const std::string retorno = Apara(Campo(agenda, "AG_RETORNO"));
    if (mensagem.empty())
        throw ErroSisrep("Agendamento sem mensagem");
    ValidaTexto(mensagem, "Mensagem");
    ValidaTexto(retorno, "Resposta");
    // The status follows the reply, whatever was sent: a visit with a reply is done.
    const bool fechado = !retorno.empty();
    // One moment serves both as the reply moment of a closed visit and as the default creation
    // moment of a new one.
    const std::string agora = Agora().iso;
    std::string momentoRetorno = Campo(agenda, "AG_DATA_RETORNO");
    // A moment sent by the client is kept. For an open visit it is written as empty whatever was
    // sent (see the bindings below).
    if (fechado && momentoRetorno.empty())
        momentoRetorno = agora;
    // The ISO date without its dashes: "yyyy-mm-dd ..." becomes "yyyymmdd". A visit without a date
    // gets an empty search key.
    const std::string busca =
        dataIso.empty() ? std::string() : dataIso.substr(0, 4) + dataIso.substr(5, 2) + dataIso.substr(8, 2);

    // A positive AG_ID updates that visit. A zero, negative or absent AG_ID inserts a new one.
    std::int64_t id = Inteiro(agenda, "AG_ID");
    if (id > 0) {
        // The lookup matches the id and the seller together. A visit of another seller is reported
        // as not found and is never changed.
        auto atual =
            m_banco.Prepara("SELECT AG_STATUS, AG_RETORNO FROM AGENDA WHERE AG_ID = ? AND AG_VENDEDOR = ?");
        atual.Inteiro(1, id).Inteiro(2, vendedor);
        if (!atual.Proxima())
            throw ErroSisrep(fmt::format("Agendamento {} não encontrado", id));
        // A visit counts as finished if its stored status is FECHADO or if it already holds a
        // non-blank reply. Either way it can no longer be changed.
        if (atual.TextoColuna(0) == "FECHADO" || !Apara(atual.TextoColuna(1)).empty())
            throw ErroSisrep("Agendamento finalizado, alteração não permitida");
        // The customer, the author and the creation stay as they were.
        auto grava = m_banco.Prepara("UPDATE AGENDA SET AG_STATUS = ?, AG_DATA = ?, AG_DATA_BUSCA = ?, "
                                     "AG_MENSAGEM = ?, AG_RETORNO = ?, AG_DATA_RETORNO = ? WHERE AG_ID = ?");
        // The UPDATE filters on AG_ID alone, because the SELECT above already tied that id to this
        // seller.
        grava.Texto(1, fechado ? "FECHADO" : "ABERTO")
            .Texto(2, dataIso)
            .Texto(3, busca)
            .Texto(4, mensagem)
            .Texto(5, retorno)
            .Texto(6, fechado ? momentoRetorno : std::string())
            .Inteiro(7, id)
            .Executa();
    } else {
        // An absent AG_CODCLI reads as 0. It is refused unless CLIENTES has a row with CL_SEQCLI
        // 0.
        const std::int64_t cliente = Inteiro(agenda, "AG_CODCLI");
        if (m_banco.ConsultaInteiro(
                fmt::format("SELECT COUNT(*) FROM CLIENTES WHERE CL_SEQCLI = {}", cliente)) == 0)
            throw ErroSisrep(fmt::format("Cliente {} não encontrado", cliente));
        // A creation moment sent by the client is kept; otherwise the visit is stamped with the
        // current moment.
        std::string cadastro = Campo(agenda, "AG_DATA_CADASTRO");
        auto grava = m_banco.Prepara(
            "INSERT INTO AGENDA (AG_CODCLI, AG_VENDEDOR, AG_STATUS, AG_DATA, AG_DATA_BUSCA, AG_MENSAGEM, "
            "AG_RETORNO, AG_DATA_CADASTRO, AG_DATA_RETORNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)");
        grava.Inteiro(1, cliente)
            .Inteiro(2, vendedor)
            .Texto(3, fechado ? "FECHADO" : "ABERTO")
            .Texto(4, dataIso)
            .Texto(5, busca)
            .Texto(6, mensagem)
            .Texto(7, retorno)
            .Texto(8, cadastro.empty() ? agora : cadastro)
            .Texto(9, fechado ? momentoRetorno : std::string())
            .Executa();
        // The new row's id is copied into AG_IDINTERNO by a second statement, so both columns hold
        // the same number.
        id = m_banco.UltimoId();
        m_banco.Prepara("UPDATE AGENDA SET AG_IDINTERNO = AG_ID WHERE AG_ID = ?").Inteiro(1, id).Executa();
    }
    // Returns the saved row re-read through the same selection BuscaAgenda uses, so it includes
    // the customer's CL_RAZAO.
    return Lista(std::string(kSelecao) + " WHERE A.AG_ID = ?", "fdAgendamento", {id});
}

std::vector<ValorServidor> MetodosTSM::BuscaAgenda(const Argumentos& a) {
    // The client's condition and order are translated for the table alias A. The translated
    // condition's bound values are appended after the seller below.
    const auto condicao = TraduzCondicaoAgenda(TextoDoArray(Json(a, 1), "Condicao"), "A");
    std::string ordem = TraduzOrdemAgenda(TextoDoArray(Json(a, 2), "Ordem"), "A");
    // With no order given, visits come by date. A.AG_ID is always added last, so visits on the
    // same date keep a fixed order.
    if (ordem.empty())
        ordem = "A.AG_DATA";
    // The seller goes first because its placeholder comes first in the SQL. The condition's values
    // follow in their own order.
    std::vector<ValorCampo> parametros{Codigo(a, 0, "vendedor")};
    parametros.insert(parametros.end(), condicao.parametros.begin(), condicao.parametros.end());
    // A representative only ever sees his own visits, whatever the condition says.
    return Lista(fmt::format("{} WHERE A.AG_VENDEDOR = ?{} ORDER BY {}, A.AG_ID", kSelecao,
                             condicao.sql.empty() ? std::string() : " AND (" + condicao.sql + ")", ordem),
                 "qrAgendamento", parametros);
}

} // namespace sisrep::servidor
