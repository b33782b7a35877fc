#pragma once

#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sisrep::test {

/// Variables for a child: each name set to its value, or removed when the value is empty (nullopt).
using AmbienteProcesso = std::map<std::string, std::optional<std::string>>;

/// How a finished program ended and what it wrote.
struct ResultadoProcesso {
    int codigo = -1;       ///< exit code; -1 when a signal ended it (or it never ended)
    int sinal = 0;         ///< the signal that ended it, 0 when it exited
    bool esgotado = false; ///< still running at the time limit, and killed
    std::string saida;
    std::string erro;
};

/// @brief A program run by a test: started with posix_spawn from an argument vector and an explicit
/// environment (this process's own plus `ambiente`), its standard input on /dev/null and its output
/// and error captured. Nothing is changed in the test's own process, so it is safe with threads.
/// The destructor kills and reaps a child still running.
class Processo {
public:
    Processo(const std::string& programa, const std::vector<std::string>& argumentos,
             const AmbienteProcesso& ambiente = {});
    ~Processo();
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    pid_t Pid() const { return m_pid; }
    /// True while the child has not ended (reads what it wrote meanwhile).
    bool Rodando();
    /// Waits for the end for at most `limite`; false when it still runs.
    bool Espera(std::chrono::milliseconds limite);
    /// Sends `sinal` to a child still running.
    void Sinaliza(int sinal);
    /// SIGKILL and the wait for the end; true when it was still running.
    bool Mata();

    /// Valid once Espera returned true (or after Mata).
    const ResultadoProcesso& Resultado() const { return m_resultado; }
    const std::string& Saida() const { return m_resultado.saida; }
    const std::string& Erro() const { return m_resultado.erro; }

private:
    /// Reads what is in the pipes and notes the end; waits at most `limite` for something to happen.
    void Bombeia(int limiteMs);
    void Fecha(int& fd);

    pid_t m_pid = -1;
    int m_pidfd = -1;
    int m_saida = -1;
    int m_erro = -1;
    bool m_terminou = false;
    ResultadoProcesso m_resultado;
};

/// Runs a program to its end (killed at `limite`) and returns how it ended and what it wrote.
ResultadoProcesso ExecutaProcesso(const std::string& programa, const std::vector<std::string>& argumentos,
                                  const AmbienteProcesso& ambiente = {},
                                  std::chrono::milliseconds limite = std::chrono::seconds(120));

} // namespace sisrep::test
