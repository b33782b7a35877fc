/*
 * Turns the program's single clock into the text forms the server uses, gives the store's SQL a
 * hoje() that reads that same clock, and builds ISO stamps from a client's date and time parts.
 */
#include "RelogioServidor.h"

#include "common/Erro.h"
#include "common/Relogio.h"
#include "database/Conexao.h"

#include <fmt/format.h>

namespace sisrep::servidor {

Momento Agora() {
    const auto agora = sisrep::Agora();
    return {agora.Iso(), agora.Brasil(), agora.Data(), agora.Hora(), agora.DataIso()};
}

void RegistraHoje(Conexao& banco) {
    // Captures nothing, which lets it convert to the plain function pointer SQLite takes. It reads
    // the clock at every call, so one connection follows a change of day.
    const auto hoje = [](sqlite3_context* contexto, int, sqlite3_value**) {
        const auto data = sisrep::Agora().DataIso();
        // SQLITE_TRANSIENT makes SQLite copy the text, since data is destroyed when the lambda
        // returns.
        sqlite3_result_text(contexto, data.c_str(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
    };
    if (sqlite3_create_function(banco.Handle(), "hoje", 0, SQLITE_UTF8, nullptr, hoje, nullptr, nullptr) !=
        SQLITE_OK)
        throw ErroSisrep(
            fmt::format("Não foi possível registrar a função hoje(): {}", sqlite3_errmsg(banco.Handle())));
}

std::string CarimboIso(std::string_view data, long long hora, long long minuto, long long segundo,
                       long long milesimo) {
    // Only the shape is checked: slashes at positions 2 and 5 and digits at the other eight. For
    // example, "01/02/0003" with 4, 5, 6 and 7 gives "0003-02-01 04:05:06.007".
    if (data.size() != 10 || data[2] != '/' || data[5] != '/')
        return {};
    for (std::size_t i : {0, 1, 3, 4, 6, 7, 8, 9})
        if (data[i] < '0' || data[i] > '9')
            return {};
    if (hora < 0 || hora > 23 || minuto < 0 || minuto > 59 || segundo < 0 || segundo > 59 || milesimo < 0 ||
        milesimo > 999)
        return {};
    return fmt::format("{}-{}-{} {:02}:{:02}:{:02}.{:03}", data.substr(6, 4), data.substr(3, 2),
                       data.substr(0, 2), hora, minuto, segundo, milesimo);
}

} // namespace sisrep::servidor
