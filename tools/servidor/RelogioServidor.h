#pragma once

#include <string>
#include <string_view>

namespace sisrep {
class Conexao;
}

namespace sisrep::servidor {

/// The server's own moment (the program's one clock), local time, in the forms it uses.
struct Momento {
    std::string iso;     ///< "yyyy-mm-dd hh:nn:ss.zzz", what the store keeps and compares
    std::string brasil;  ///< "dd/mm/yyyy hh:nn:ss.zzz", what InicioAtualizacao carries
    std::string data;    ///< "dd/mm/yyyy"
    std::string hora;    ///< "hh:nn:ss"
    std::string dataIso; ///< "yyyy-mm-dd"
};

Momento Agora();

/// Gives the store's SQL the function hoje(): today's "yyyy-mm-dd" from the same clock, in place of
/// date('now'), which would read the wall clock behind the tests' back.
void RegistraHoje(Conexao& banco);

/// The ISO stamp "yyyy-mm-dd hh:nn:ss.zzz" of a client's "dd/mm/yyyy" and time parts; empty when
/// the date is not a valid dd/mm/yyyy.
std::string CarimboIso(std::string_view data, long long hora, long long minuto, long long segundo,
                       long long milesimo);

} // namespace sisrep::servidor
