/*
 * Provides the program clock and civil date-time values. Agora reads the system clock unless an
 * offset is set. With an offset, the time is steady time plus the offset, so a fixed start still
 * advances in real time. The offset comes from SISREP_AGORA, read once on first use, or from
 * FixaRelogio or RelogioFixo. Shared state is guarded by one mutex. Momento converts between its
 * fields and milliseconds on a timezone-free day count, and LeMomento parses ISO-style text.
 */
#include "common/Relogio.h"

#include <fmt/format.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <mutex>

namespace sisrep {

namespace {

using namespace std::chrono;

long long MsSteady() {
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::optional<long long> DeslocamentoDoAmbiente() {
    const char* valor = std::getenv("SISREP_AGORA");
    if (!valor || !*valor)
        return std::nullopt;
    const auto momento = LeMomento(valor);
    if (!momento)
        return std::nullopt;
    return momento->Milissegundos() - MsSteady();
}

struct Estado {
    std::mutex trava;
    bool lido = false;
    // Kept apart from `deslocamento` so SoltaRelogio can go back to the environment's value after
    // a fixed clock.
    std::optional<long long> ambiente;     // SISREP_AGORA, read once
    std::optional<long long> deslocamento; // fixed clock: civil ms = steady ms + deslocamento
};

Estado& EstadoRelogio() {
    static Estado estado;
    return estado;
}

// Caller must hold `trava`. The lazy first read also fills `ambiente` before any override is
// stored.
std::optional<long long> Deslocamento(Estado& e) {
    if (!e.lido) {
        e.lido = true;
        e.ambiente = DeslocamentoDoAmbiente();
        e.deslocamento = e.ambiente;
    }
    return e.deslocamento;
}

void DefineDeslocamento(std::optional<long long> valor) {
    auto& e = EstadoRelogio();
    std::lock_guard trava(e.trava);
    // Forces the environment read first. Otherwise a later first read would overwrite the value
    // set here.
    Deslocamento(e);
    e.deslocamento = valor;
}

Momento AgoraDoSistema() {
    const auto agora = system_clock::now();
    const auto segundos = system_clock::to_time_t(agora);
    std::tm t{};
    // localtime_r, unlike localtime, does not share a static buffer between threads.
    localtime_r(&segundos, &t);
    Momento m;
    m.ano = t.tm_year + 1900;
    m.mes = t.tm_mon + 1;
    m.dia = t.tm_mday;
    m.hora = t.tm_hour;
    m.minuto = t.tm_min;
    m.segundo = t.tm_sec;
    m.milesimo = static_cast<int>(duration_cast<milliseconds>(agora.time_since_epoch()).count() % 1000);
    return m;
}

// Fails if the text is too short or a character is not 0–9. On failure `valor` may hold a partial
// number.
bool Digitos(std::string_view texto, std::size_t inicio, std::size_t quantos, int& valor) {
    if (texto.size() < inicio + quantos)
        return false;
    valor = 0;
    for (std::size_t i = inicio; i < inicio + quantos; ++i) {
        if (texto[i] < '0' || texto[i] > '9')
            return false;
        valor = valor * 10 + (texto[i] - '0');
    }
    return true;
}

} // namespace

std::string Momento::DataIso() const {
    return fmt::format("{:04}-{:02}-{:02}", ano, mes, dia);
}
std::string Momento::Data() const {
    return fmt::format("{:02}/{:02}/{:04}", dia, mes, ano);
}
std::string Momento::Hora() const {
    return fmt::format("{:02}:{:02}:{:02}", hora, minuto, segundo);
}
std::string Momento::Iso() const {
    return fmt::format("{} {}.{:03}", DataIso(), Hora(), milesimo);
}
std::string Momento::Brasil() const {
    return fmt::format("{} {}.{:03}", Data(), Hora(), milesimo);
}

long long Momento::Milissegundos() const {
    // Example: hora 1, minuto 2, segundo 3, milesimo 4 adds (62·60+3)·1000+4 = 3,723,004 ms to the
    // day's start. No timezone is applied.
    const sys_days dias{year{ano} / month{static_cast<unsigned>(mes)} / day{static_cast<unsigned>(dia)}};
    return dias.time_since_epoch().count() * 86'400'000LL + ((hora * 60LL + minuto) * 60 + segundo) * 1000 +
           milesimo;
}

Momento Momento::DeMilissegundos(long long ms) {
    const long long porDia = 86'400'000LL;
    long long diasEpoca = ms / porDia;
    long long resto = ms % porDia;
    // Floors negative times: ms = −1 gives day −1 and 86,399,999 ms left, which is 23:59:59.999 of
    // the day before the epoch.
    if (resto < 0) {
        resto += porDia;
        --diasEpoca;
    }
    const year_month_day data{sys_days{days{diasEpoca}}};
    Momento m;
    m.ano = static_cast<int>(data.year());
    m.mes = static_cast<int>(static_cast<unsigned>(data.month()));
    m.dia = static_cast<int>(static_cast<unsigned>(data.day()));
    m.hora = static_cast<int>(resto / 3'600'000);
    m.minuto = static_cast<int>(resto / 60'000 % 60);
    m.segundo = static_cast<int>(resto / 1000 % 60);
    m.milesimo = static_cast<int>(resto % 1000);
    return m;
}

Momento Momento::SomaDias(long long dias) const {
    return DeMilissegundos(Milissegundos() + dias * 86'400'000LL);
}

Momento Agora() {
    std::optional<long long> deslocamento;
    {
        auto& e = EstadoRelogio();
        std::lock_guard trava(e.trava);
        deslocamento = Deslocamento(e);
    }
    // Example: fixed at moment M while steady time is 5,000 ms, the offset is M−5,000. At steady
    // 8,000, Agora returns M+3,000.
    return deslocamento ? Momento::DeMilissegundos(MsSteady() + *deslocamento) : AgoraDoSistema();
}

std::string DataHoje() {
    return Agora().Data();
}

void FixaRelogio(const Momento& inicio) {
    DefineDeslocamento(inicio.Milissegundos() - MsSteady());
}

void SoltaRelogio() {
    auto& e = EstadoRelogio();
    std::lock_guard trava(e.trava);
    Deslocamento(e);
    // Returns to the SISREP_AGORA offset if that was set, or to the system clock if not.
    e.deslocamento = e.ambiente;
}

std::string MomentoParaExibir(std::string_view carimbo) {
    // "dd/mm/yyyy hh:nn:ss" followed by "." and digits only.
    constexpr std::size_t kSemMilesimos = 19;
    const auto digitos = [](std::string_view parte) {
        return !parte.empty() && parte.find_first_not_of("0123456789") == std::string_view::npos;
    };
    // The length must exceed 20, so at least one digit follows the ".". Only the separators are
    // checked, not the digits between them. "dd/mm/yyyy hh:nn:ss.123" loses ".123", and anything
    // else is returned unchanged.
    if (carimbo.size() > kSemMilesimos + 1 && carimbo[kSemMilesimos] == '.' && carimbo[2] == '/' &&
        carimbo[5] == '/' && carimbo[10] == ' ' && carimbo[13] == ':' && carimbo[16] == ':' &&
        digitos(carimbo.substr(kSemMilesimos + 1)))
        return std::string(carimbo.substr(0, kSemMilesimos));
    return std::string(carimbo);
}

std::optional<Momento> LeMomento(std::string_view texto) {
    Momento m;
    if (!Digitos(texto, 0, 4, m.ano) || texto.size() < 10 || texto[4] != '-' ||
        !Digitos(texto, 5, 2, m.mes) || texto[7] != '-' || !Digitos(texto, 8, 2, m.dia))
        return std::nullopt;
    // Rejects impossible dates such as a 31st in a 30-day month, or February 29 outside a leap
    // year.
    if (!year_month_day{year{m.ano} / month{static_cast<unsigned>(m.mes)} / day{static_cast<unsigned>(m.dia)}}
             .ok())
        return std::nullopt;
    // Accepted lengths are 10, 16, 19 and 23 characters: date only, then minutes, seconds and
    // milliseconds. Missing fields stay zero.
    if (texto.size() == 10)
        return m;
    if (texto[10] != ' ' || !Digitos(texto, 11, 2, m.hora) || texto.size() < 16 || texto[13] != ':' ||
        !Digitos(texto, 14, 2, m.minuto))
        return std::nullopt;
    std::size_t fim = 16;
    if (texto.size() > 16) {
        if (texto[16] != ':' || !Digitos(texto, 17, 2, m.segundo))
            return std::nullopt;
        fim = 19;
        if (texto.size() > 19) {
            if (texto[19] != '.' || !Digitos(texto, 20, 3, m.milesimo))
                return std::nullopt;
            fim = 23;
        }
    }
    if (texto.size() != fim || m.hora > 23 || m.minuto > 59 || m.segundo > 59)
        return std::nullopt;
    return m;
}

RelogioFixo::RelogioFixo(const Momento& inicio) {
    auto& e = EstadoRelogio();
    std::lock_guard trava(e.trava);
    // Saves the previous offset, so that nested fixed clocks are undone in reverse order.
    m_anterior = Deslocamento(e);
    e.deslocamento = inicio.Milissegundos() - MsSteady();
}

// Text that LeMomento rejects makes value() throw std::bad_optional_access.
RelogioFixo::RelogioFixo(std::string_view inicio) : RelogioFixo(LeMomento(inicio).value()) {}

RelogioFixo::~RelogioFixo() {
    DefineDeslocamento(m_anterior);
}

} // namespace sisrep
