#include "RelogioServidor.h"

#include <fmt/format.h>

#include <chrono>
#include <ctime>

namespace sisrep::servidor {

Momento Agora() {
    const auto agora = std::chrono::system_clock::now();
    const auto segundos = std::chrono::system_clock::to_time_t(agora);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(agora.time_since_epoch()).count() % 1000;
    std::tm t{};
    localtime_r(&segundos, &t);
    Momento m;
    m.dataIso = fmt::format("{:04}-{:02}-{:02}", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    m.data = fmt::format("{:02}/{:02}/{:04}", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900);
    m.hora = fmt::format("{:02}:{:02}:{:02}", t.tm_hour, t.tm_min, t.tm_sec);
    m.iso = fmt::format("{} {}.{:03}", m.dataIso, m.hora, ms);
    m.brasil = fmt::format("{} {}.{:03}", m.data, m.hora, ms);
    return m;
}

std::string CarimboIso(std::string_view data, long long hora, long long minuto, long long segundo,
                       long long milesimo) {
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
