#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

/// A moment of local civil time, to the millisecond, as the representative's calendar and the
/// distributor's server read it.
struct Momento {
    int ano = 1970, mes = 1, dia = 1;
    int hora = 0, minuto = 0, segundo = 0, milesimo = 0;

    std::string DataIso() const; ///< "yyyy-mm-dd"
    std::string Data() const;    ///< "dd/mm/yyyy"
    std::string Hora() const;    ///< "hh:nn:ss"
    std::string Iso() const;     ///< "yyyy-mm-dd hh:nn:ss.zzz"
    std::string Brasil() const;  ///< "dd/mm/yyyy hh:nn:ss.zzz"
    /// The same time of day `dias` days later (earlier when negative), across months and years.
    Momento SomaDias(long long dias) const;
    /// Milliseconds since 1970-01-01 00:00 of the same civil calendar (no time zone involved).
    long long Milissegundos() const;
    static Momento DeMilissegundos(long long ms);

    auto operator<=>(const Momento&) const = default;
};

/// "Now" for the whole program, in local time. Every reader of the date or the time asks here, so
/// that tests, and processes started with SISREP_AGORA="yyyy-mm-dd hh:nn:ss", run at a chosen moment.
Momento Agora();
/// Today as "dd/mm/yyyy".
std::string DataHoje();

/// From now on the clock starts at `inicio` and advances with real time (a frozen clock would make
/// every stamp of a run equal). Thread-safe.
void FixaRelogio(const Momento& inicio);
/// Back to the system clock (or to SISREP_AGORA, when the process was started with it).
void SoltaRelogio();

/// Reads "yyyy-mm-dd hh:nn[:ss[.zzz]]" or "yyyy-mm-dd"; nothing when it is not a valid moment.
std::optional<Momento> LeMomento(std::string_view texto);

/// A stamp as the user reads it: "dd/mm/yyyy hh:nn:ss.zzz" (the update stamp, kept to the millisecond
/// for the server) without its milliseconds; any other text as it is.
std::string MomentoParaExibir(std::string_view carimbo);

/// Fixes the clock for one scope (tests), restoring the previous one at its end.
class RelogioFixo {
public:
    explicit RelogioFixo(const Momento& inicio);
    explicit RelogioFixo(std::string_view inicio);
    ~RelogioFixo();
    RelogioFixo(const RelogioFixo&) = delete;
    RelogioFixo& operator=(const RelogioFixo&) = delete;

private:
    std::optional<long long> m_anterior;
};

} // namespace sisrep
