/*
 * Builds the parts of the agenda query sent to the server. It reports which typed date is
 * unreadable, assembles the condition text from the filter fields, and wraps the condition and the
 * order into the one-element JSON arrays the call takes. The reminder helpers fill a filter for
 * open visits up to a given day and word the count. DataBusca rewrites dates into the
 * year-month-day digits that AG_DATA_BUSCA is compared against, so MontaCondicaoAgenda relies on
 * DataInvalidaAgenda having passed both dates first.
 */
#include "agenda/CondicaoAgenda.h"

#include "common/FiltrosSql.h"
#include "common/Formatacao.h"
#include "common/Textos.h"
#include "server/NumeroTexto.h"

#include <fmt/format.h>

namespace sisrep {

namespace {

// "dd/mm/yyyy" to "yyyymmdd".
std::string DataBusca(const std::string& texto) {
    // Year (characters 6–9), then month (3–4), then day (0–1) of the formatted date. This relies
    // on FormataData having accepted the text.
    const std::string data = FormataData(texto);
    return data.substr(6, 4) + data.substr(3, 2) + data.substr(0, 2);
}

} // namespace

// Removing the slashes and trimming turns the untouched mask into an empty string, so a blank
// field counts as not filled in.
bool DataPreenchida(const std::string& texto) {
    return !Apara(RemoveCaracteres(texto, "/")).empty();
}

CampoDataAgenda DataInvalidaAgenda(const FiltroAgenda& f) {
    // The start date is checked first, so when both dates are bad only the start field is
    // reported.
    if (DataPreenchida(f.DataInicio) && FormataData(f.DataInicio).empty())
        return CampoDataAgenda::Inicio;
    if (DataPreenchida(f.DataFim) && FormataData(f.DataFim).empty())
        return CampoDataAgenda::Fim;
    return CampoDataAgenda::Nenhum;
}

std::string MontaCondicaoAgenda(const FiltroAgenda& f) {
    // The seller term always comes first, so every later term can begin with " AND".
    std::string condicao = "WHERE AGRP.AG_VENDEDOR = " + TextoDouble(f.CodigoVendedor);
    const std::string cliente = Apara(f.CodigoCliente);
    if (!cliente.empty())
        condicao +=
            " AND (AGRP.AG_CODCLI = " + TextoSql(fmt::format("{:06}", TextoParaInteiro(cliente))) + ")";
    if (f.Status != "Todos")
        condicao += " AND (AGRP.AG_STATUS = " + TextoSql(Maiusculas(f.Status)) + ")";
    const bool inicio = DataPreenchida(f.DataInicio);
    const bool fim = DataPreenchida(f.DataFim);
    // With both dates the range is inclusive through BETWEEN. With one date the range is open on
    // the other side. With none there is no date term.
    if (inicio && fim)
        condicao += " AND (AGRP.AG_DATA_BUSCA BETWEEN " + TextoSql(DataBusca(f.DataInicio)) + " AND " +
                    TextoSql(DataBusca(f.DataFim)) + ")";
    else if (inicio)
        condicao += " AND (AGRP.AG_DATA_BUSCA >= " + TextoSql(DataBusca(f.DataInicio)) + ")";
    else if (fim)
        condicao += " AND (AGRP.AG_DATA_BUSCA <= " + TextoSql(DataBusca(f.DataFim)) + ")";
    return condicao;
}

nlohmann::ordered_json ArgumentoCondicao(const std::string& condicao) {
    return nlohmann::ordered_json::array({nlohmann::ordered_json{{"Condicao", condicao}}});
}

nlohmann::ordered_json ArgumentoOrdem(const std::string& ordem) {
    return nlohmann::ordered_json::array({nlohmann::ordered_json{{"Ordem", ordem}}});
}

FiltroAgenda FiltroLembreteAgenda(double codigoVendedor, const std::string& hoje) {
    FiltroAgenda f;
    f.CodigoVendedor = codigoVendedor;
    f.Status = kStatusAgenda[1];
    f.DataFim = hoje;
    return f;
}

std::string TextoLembreteAgenda(std::size_t quantidade) {
    return fmt::format("Existe(m) {} agendamento(s) aberto(s) até hoje.", quantidade);
}

} // namespace sisrep
