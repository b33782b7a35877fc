/*
 * Date arithmetic for the customer screens: "dd/mm/yyyy" texts become Momento values, which give
 * the "yyyymmdd" search bound of the days filter and the whole days a document is overdue.
 */
#include "customers/DatasClientes.h"

#include "common/Erro.h"
#include "common/Relogio.h"

#include <fmt/format.h>

#include <optional>

namespace sisrep {

namespace {

constexpr long long kMsDia = 24LL * 60 * 60 * 1000;

// Only the length and the two slashes are checked here; the pieces are rearranged to "yyyy-mm-dd"
// and left to LeMomento, and characters past the tenth are ignored.
std::optional<Momento> LeDataBr(std::string_view data) {
    if (data.size() < 10 || data[2] != '/' || data[5] != '/')
        return std::nullopt;
    const std::string iso = std::string(data.substr(6, 4)) + "-" + std::string(data.substr(3, 2)) + "-" +
                            std::string(data.substr(0, 2));
    return LeMomento(iso);
}

} // namespace

std::string DataBuscaDiasAntes(std::string_view hoje, long long dias) {
    const auto dia = LeDataBr(hoje);
    if (!dia)
        throw ErroSisrep("Data inválida.", std::string(hoje));
    const Momento antes = dia->SomaDias(-dias);
    return fmt::format("{:04}{:02}{:02}", antes.ano, antes.mes, antes.dia);
}

long long DiasAtraso(std::string_view vencimento, std::string_view hoje) {
    const auto venc = LeDataBr(vencimento);
    const auto dia = LeDataBr(hoje);
    if (!venc || !dia || *venc >= *dia)
        return 0;
    // Integer division drops a partial day, and a due date equal to `hoje` already returned 0
    // above.
    return (dia->Milissegundos() - venc->Milissegundos()) / kMsDia;
}

} // namespace sisrep
