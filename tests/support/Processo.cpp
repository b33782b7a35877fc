/*
 * Starts a child program and collects its output while it runs. The constructor spawns the child
 * with a built argv and envp, sends its standard input to /dev/null, and connects its output and
 * error to non-blocking pipes. It also opens a pidfd on the child. Bombeia is the single place
 * that polls, reads the pipes and reaps the child. Rodando, Espera and Mata all drive it, and they
 * share its state: `m_terminou` and the descriptors, each set to -1 once closed. ExecutaProcesso
 * combines these calls into a run with a time limit.
 */
#include "support/Processo.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

// The global environment of this process, which MontaAmbiente copies for the child.
extern char** environ;

namespace sisrep::test {

namespace {

// Callers save errno before any other call that could change it (see the pipe2 and pidfd_open
// paths), so the message names the right cause.
[[noreturn]] void Falha(const std::string& oque, int erro) {
    throw std::runtime_error(oque + ": " + std::strerror(erro));
}

// This process's environment with the overrides applied, as "NOME=valor" lines.
std::vector<std::string> MontaAmbiente(const AmbienteProcesso& ambiente) {
    std::vector<std::string> linhas;
    for (char** variavel = environ; variavel && *variavel; ++variavel) {
        const std::string linha = *variavel;
        // The name is the text before the first '='. Every overridden name is dropped from the
        // inherited lines, so {"PATH", nullopt} removes PATH and adds nothing in its place.
        if (!ambiente.contains(linha.substr(0, linha.find('='))))
            linhas.push_back(linha);
    }
    // Entries left empty only remove a variable; set values are added after the inherited lines.
    for (const auto& [nome, valor] : ambiente)
        if (valor)
            linhas.push_back(nome + "=" + *valor);
    return linhas;
}

// The pointers point into `textos`, which must stay alive and unresized while they are used; the
// final nullptr ends the argv or envp array.
std::vector<char*> Ponteiros(std::vector<std::string>& textos) {
    std::vector<char*> ponteiros;
    for (auto& texto : textos)
        ponteiros.push_back(texto.data());
    ponteiros.push_back(nullptr);
    return ponteiros;
}

// Reads what a non-blocking pipe holds now; closes it at its end.
void Le(int& fd, std::string& destino) {
    char bloco[65536];
    while (fd >= 0) {
        const ssize_t lidos = ::read(fd, bloco, sizeof bloco);
        if (lidos > 0) {
            destino.append(bloco, static_cast<std::size_t>(lidos));
        } else if (lidos == 0) {
            ::close(fd);
            fd = -1;
        } else if (errno != EINTR) {
            // EAGAIN or another error leaves the descriptor open for the next poll, while EINTR
            // simply repeats the read.
            return; // EAGAIN: nothing more for now
        }
    }
}

} // namespace

Processo::Processo(const std::string& programa, const std::vector<std::string>& argumentos,
                   const AmbienteProcesso& ambiente) {
    int saida[2];
    int erro[2];
    // O_CLOEXEC keeps these ends out of any other child; the dup2 onto 1 and 2 in the child gives
    // descriptors without that flag, so those stay open.
    if (::pipe2(saida, O_CLOEXEC) != 0)
        Falha("pipe2", errno);
    // The first pipe is closed before throwing so that a failed second pipe leaks nothing.
    if (::pipe2(erro, O_CLOEXEC) != 0) {
        const int e = errno;
        ::close(saida[0]);
        ::close(saida[1]);
        Falha("pipe2", e);
    }
    // Everything the child needs is made before the spawn: nothing is allocated in the child.
    std::vector<std::string> argv{programa};
    argv.insert(argv.end(), argumentos.begin(), argumentos.end());
    std::vector<std::string> envp = MontaAmbiente(ambiente);
    // The pointer arrays are built only after both string vectors are final, so no reallocation
    // can move the texts they point to.
    std::vector<char*> argvPonteiros = Ponteiros(argv);
    std::vector<char*> envpPonteiros = Ponteiros(envp);

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    posix_spawn_file_actions_addopen(&acoes, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&acoes, saida[1], 1);
    posix_spawn_file_actions_adddup2(&acoes, erro[1], 2);
    // Sockets and database files of the test stay out of the child.
    posix_spawn_file_actions_addclosefrom_np(&acoes, 3);
    // A name with no slash, such as "sh", is searched in PATH; "./sisrep" or an absolute path is
    // used as given.
    const bool procuraNoPath = programa.find('/') == std::string::npos;
    const int resultado = procuraNoPath ? ::posix_spawnp(&m_pid, programa.c_str(), &acoes, nullptr,
                                                         argvPonteiros.data(), envpPonteiros.data())
                                        : ::posix_spawn(&m_pid, programa.c_str(), &acoes, nullptr,
                                                        argvPonteiros.data(), envpPonteiros.data());
    posix_spawn_file_actions_destroy(&acoes);
    ::close(saida[1]);
    ::close(erro[1]);
    m_saida = saida[0];
    m_erro = erro[0];
    // posix_spawn returns its error number instead of setting errno. Setting the pid back to -1
    // keeps the destructor from killing anything.
    if (resultado != 0) {
        Fecha(m_saida);
        Fecha(m_erro);
        m_pid = -1;
        Falha("posix_spawn " + programa, resultado);
    }
    ::fcntl(m_saida, F_SETFL, ::fcntl(m_saida, F_GETFL) | O_NONBLOCK);
    ::fcntl(m_erro, F_SETFL, ::fcntl(m_erro, F_GETFL) | O_NONBLOCK);
    // The child is not reaped before we do it, so its pid stays ours for the pidfd.
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, m_pid, 0));
    // Without a pidfd the end could not be awaited, so the child is killed and reaped before the
    // constructor throws.
    if (m_pidfd < 0) {
        const int e = errno;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_terminou = true;
        Falha("pidfd_open", e);
    }
}

Processo::~Processo() {
    if (m_pid > 0 && !m_terminou) {
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
    }
    Fecha(m_pidfd);
    Fecha(m_saida);
    Fecha(m_erro);
}

void Processo::Fecha(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The pidfd, when still watched, is always put first, so fds[0] below refers to it only while
// `m_terminou` is false.
void Processo::Bombeia(int limiteMs) {
    pollfd fds[3];
    nfds_t quantos = 0;
    if (!m_terminou)
        fds[quantos++] = {m_pidfd, POLLIN, 0};
    if (m_saida >= 0)
        fds[quantos++] = {m_saida, POLLIN, 0};
    if (m_erro >= 0)
        fds[quantos++] = {m_erro, POLLIN, 0};
    if (quantos == 0)
        return;
    // EINTR counts as a timeout; the pipes are non-blocking, so reading them anyway cannot hang.
    if (::poll(fds, quantos, limiteMs) < 0 && errno != EINTR)
        Falha("poll", errno);
    Le(m_saida, m_resultado.saida);
    Le(m_erro, m_resultado.erro);
    // A readable pidfd means the child has ended; this waitpid reaps it, and the pid is not used
    // after that.
    if (!m_terminou && (fds[0].revents & POLLIN)) {
        int estado = 0;
        while (::waitpid(m_pid, &estado, 0) < 0 && errno == EINTR) {
        }
        m_terminou = true;
        // A signal gives codigo -1 and sinal set; a normal exit gives the exit code and sinal 0.
        m_resultado.codigo = WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
        m_resultado.sinal = WIFSIGNALED(estado) ? WTERMSIG(estado) : 0;
        // What it wrote before the end is in the pipes; a grandchild holding them is not waited for.
        Le(m_saida, m_resultado.saida);
        Le(m_erro, m_resultado.erro);
        Fecha(m_saida);
        Fecha(m_erro);
    }
}

bool Processo::Rodando() {
    Bombeia(0);
    return !m_terminou;
}

// The remaining time is recomputed on each pass: with 100 ms, if output wakes the poll at 30 ms,
// the next wait is about 70 ms. A child already finished returns true even with a zero limit.
bool Processo::Espera(std::chrono::milliseconds limite) {
    const auto fim = std::chrono::steady_clock::now() + limite;
    while (!m_terminou) {
        const auto resta =
            std::chrono::duration_cast<std::chrono::milliseconds>(fim - std::chrono::steady_clock::now());
        if (resta.count() <= 0)
            return false;
        Bombeia(static_cast<int>(resta.count()));
    }
    return true;
}

// Once the child has been reaped its pid may belong to another process, so no signal is sent.
void Processo::Sinaliza(int sinal) {
    if (!m_terminou)
        ::kill(m_pid, sinal);
}

// Rodando drains output first; Bombeia(-1) then blocks until the pidfd reports the end of the
// killed child.
bool Processo::Mata() {
    if (!Rodando())
        return false;
    ::kill(m_pid, SIGKILL);
    while (!m_terminou)
        Bombeia(-1);
    return true;
}

ResultadoProcesso ExecutaProcesso(const std::string& programa, const std::vector<std::string>& argumentos,
                                  const AmbienteProcesso& ambiente, std::chrono::milliseconds limite) {
    Processo processo(programa, argumentos, ambiente);
    if (processo.Espera(limite))
        return processo.Resultado();
    // On timeout the result keeps the output captured so far, with codigo -1 and sinal SIGKILL,
    // and esgotado marks it.
    processo.Mata();
    ResultadoProcesso resultado = processo.Resultado();
    resultado.esgotado = true;
    return resultado;
}

} // namespace sisrep::test
