#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <set>
#include <string>

namespace sisrep::monkey {

/// @brief What a monkey run saw: the last events (a ring, and every event appended to a file as it is
/// sent, so that a process that dies still leaves them), the screens and window classes met, and the
/// failures. Prints the run's summary line.
class RegistroMonkey {
public:
    static constexpr std::size_t kUltimos = 50;

    RegistroMonkey(std::uint64_t semente, std::string arquivo);
    ~RegistroMonkey();
    RegistroMonkey(const RegistroMonkey&) = delete;
    RegistroMonkey& operator=(const RegistroMonkey&) = delete;

    /// An input sent to the program (counted): `descricao` names the input, its target and the window on top.
    void Evento(const std::string& descricao);
    /// Something the program did in answer (a standard dialog, a known error): in the ring, not counted.
    void Nota(const std::string& descricao);
    /// A failure of the run: printed at once and counted.
    void Falha(const std::string& descricao);
    /// A screen of the client area came to the front.
    void Tela(const std::string& classe);
    /// A dialog or pop-up window showed.
    void Janela(const std::string& classe);

    int Falhas() const;
    /// The seed and the ring, on standard output.
    void ImprimeUltimos() const;
    /// "monkey: semente S, E eventos, T telas, D janelas, F falhas"; `falhasAlem` counts a failure that
    /// is ending the process now.
    std::string Resumo(int falhasAlem = 0) const;
    /// When the process dies of a sanitizer report or an abort, the seed, the ring and the summary
    /// still get printed.
    void InstalaTratadoresFatais();

private:
    void Anota(const std::string& linha);

    std::uint64_t m_semente;
    std::chrono::steady_clock::time_point m_inicio;
    std::FILE* m_arquivo;
    mutable std::mutex m_trava;
    std::deque<std::string> m_ultimos;
    std::set<std::string> m_telas;
    std::set<std::string> m_janelas;
    int m_eventos = 0;
    int m_falhas = 0;
};

} // namespace sisrep::monkey
