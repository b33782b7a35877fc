/*
 * Keeps the run's log. Each line is stamped with the seconds since construction, written and
 * flushed to the file, and kept in a ring of the last kUltimos lines. The event and failure counts
 * and the sets of screens and windows met share one mutex. After InstalaTratadoresFatais, a global
 * pointer lets the abort handler, and under ASan the sanitizer death callback, print the seed, the
 * ring and the summary. The destructor clears that pointer.
 */
#include "RegistroMonkey.h"

#include <fmt/format.h>

#include <csignal>
#include <stdexcept>

#ifdef SISREP_MONKEY_ASAN
#include <sanitizer/common_interface_defs.h>
#endif

namespace sisrep::monkey {

namespace {

// Set by InstalaTratadoresFatais and cleared by the destructor of the same object, so the handlers
// find null once that log is gone.
RegistroMonkey* g_registro = nullptr;

// The process is ending: whatever holds the lock will never let it go, so the ring is printed only
// when the lock is free.
void ImprimeNaMorte(const char* causa) {
    if (!g_registro)
        return;
    // stderr is flushed first so that a sanitizer report written there comes out before these
    // lines.
    std::fflush(stderr);
    std::printf("monkey: FALHA: %s\n", causa);
    g_registro->ImprimeUltimos();
    // Resumo(1) adds the failure that is ending the process, which Falha never recorded.
    std::printf("%s\n", g_registro->Resumo(1).c_str());
    std::fflush(stdout);
}

#ifdef SISREP_MONKEY_ASAN
void AoMorrerSanitizador() {
    ImprimeNaMorte("o processo termina por um relatório dos sanitizadores (acima)");
}
#endif

void AoAbortar(int sinal) {
    ImprimeNaMorte("o processo abortou (SIGABRT)");
    // Restoring the default action and raising again lets the process still end by SIGABRT after
    // the print.
    std::signal(sinal, SIG_DFL);
    std::raise(sinal);
}

} // namespace

RegistroMonkey::RegistroMonkey(std::uint64_t semente, std::string arquivo)
    : m_semente(semente), m_inicio(std::chrono::steady_clock::now()),
      m_arquivo(std::fopen(arquivo.c_str(), "w")) {
    if (!m_arquivo)
        throw std::runtime_error("não foi possível criar " + arquivo);
}

RegistroMonkey::~RegistroMonkey() {
    if (g_registro == this)
        g_registro = nullptr;
    std::fclose(m_arquivo);
}

void RegistroMonkey::Anota(const std::string& linha) {
    const auto decorrido =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_inicio);
    // The timestamp is right-aligned to 9 characters. For example, 1234 ms elapsed prints as "
    // 1.234s " followed by the line.
    const std::string texto = fmt::format("{:>9.3f}s {}", decorrido.count() / 1000.0, linha);
    // Written through at once: a process that dies in the next event still leaves this one.
    std::fprintf(m_arquivo, "%s\n", texto.c_str());
    std::fflush(m_arquivo);
    // Anota runs only from the public methods, each of which holds m_trava.
    m_ultimos.push_back(texto);
    // The ring keeps at most kUltimos (50) lines and drops the oldest one first.
    if (m_ultimos.size() > kUltimos)
        m_ultimos.pop_front();
}

void RegistroMonkey::Evento(const std::string& descricao) {
    std::lock_guard trava(m_trava);
    ++m_eventos;
    Anota(descricao);
}

void RegistroMonkey::Nota(const std::string& descricao) {
    std::lock_guard trava(m_trava);
    Anota("  . " + descricao);
}

void RegistroMonkey::Falha(const std::string& descricao) {
    std::lock_guard trava(m_trava);
    ++m_falhas;
    Anota("  ! FALHA: " + descricao);
    std::printf("monkey: FALHA: %s\n", descricao.c_str());
    std::fflush(stdout);
}

void RegistroMonkey::Tela(const std::string& classe) {
    std::lock_guard trava(m_trava);
    // insert reports true only the first time a class is seen, so each screen is logged once.
    if (m_telas.insert(classe).second)
        Anota("  . tela nova: " + classe);
}

void RegistroMonkey::Janela(const std::string& classe) {
    std::lock_guard trava(m_trava);
    if (m_janelas.insert(classe).second)
        Anota("  . janela nova: " + classe);
}

int RegistroMonkey::Falhas() const {
    std::lock_guard trava(m_trava);
    return m_falhas;
}

void RegistroMonkey::ImprimeUltimos() const {
    // On the fatal path the dying thread may hold the lock, so the ring is printed only when the
    // lock is free, and the count shows 0 otherwise.
    std::unique_lock trava(m_trava, std::try_to_lock);
    std::printf("monkey: semente %llu; últimos %zu eventos:\n", static_cast<unsigned long long>(m_semente),
                trava.owns_lock() ? m_ultimos.size() : std::size_t{0});
    if (trava.owns_lock())
        for (const std::string& linha : m_ultimos)
            std::printf("%s\n", linha.c_str());
    std::fflush(stdout);
}

std::string RegistroMonkey::Resumo(int falhasAlem) const {
    std::unique_lock trava(m_trava, std::try_to_lock);
    return fmt::format("monkey: semente {}, {} eventos, {} telas, {} janelas, {} falhas", m_semente,
                       m_eventos, m_telas.size(), m_janelas.size(), m_falhas + falhasAlem);
}

void RegistroMonkey::InstalaTratadoresFatais() {
    g_registro = this;
#ifdef SISREP_MONKEY_ASAN
    __sanitizer_set_death_callback(&AoMorrerSanitizador);
#endif
    // Only SIGABRT is caught, and other signals keep their default action.
    std::signal(SIGABRT, &AoAbortar);
}

} // namespace sisrep::monkey
