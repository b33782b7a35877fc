#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace sisrep {

/// The status choices of the agenda query, in the order of its combo ("Aberto" is the default).
inline constexpr const char* kStatusAgenda[] = {"Todos", "Aberto", "Fechado"};

/// @brief The filters of the agenda query as typed: dates "dd/mm/yyyy" or blank (the empty mask).
struct FiltroAgenda {
    double CodigoVendedor = 0;
    std::string CodigoCliente;
    std::string Status = "Aberto";
    std::string DataInicio;
    std::string DataFim;
};

/// Which date field holds an unreadable date.
enum class CampoDataAgenda { Nenhum, Inicio, Fim };

/// True when a date field holds something besides the mask's slashes and blanks.
bool DataPreenchida(const std::string& texto);
/// The first date field that is filled in but is no date.
CampoDataAgenda DataInvalidaAgenda(const FiltroAgenda& filtro);

/// The condition text the server applies to its agenda query: the user, then the customer as a
/// quoted "000000" code, the status in upper case (none for "Todos") and the period (">=" with only a
/// start, "<=" with only an end, BETWEEN with both). Expects dates already checked.
std::string MontaCondicaoAgenda(const FiltroAgenda& filtro);
/// The order text of the agenda query.
inline constexpr const char* kOrdemAgenda = " ORDER BY AGRP.AG_DATA_BUSCA";

/// The arguments of `BuscaCadastroAgendaNovoJSON`: [{"Condicao": text}] and [{"Ordem": text}].
nlohmann::ordered_json ArgumentoCondicao(const std::string& condicao);
nlohmann::ordered_json ArgumentoOrdem(const std::string& ordem);

/// The filters of the open-visits reminder: open visits up to `hoje` ("dd/mm/yyyy").
FiltroAgenda FiltroLembreteAgenda(double codigoVendedor, const std::string& hoje);
/// "Existe(m) N agendamento(s) aberto(s) até hoje."
std::string TextoLembreteAgenda(std::size_t quantidade);

} // namespace sisrep
