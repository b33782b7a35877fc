/*
 * Answers questions about the machine and its user, and runs helper programs for the rest of the
 * program. Connectivity is judged without traffic. The kernel's routing tables are read from
 * /proc, and a socket ioctl tells whether the default route's interface is up; SISREP_OFFLINE
 * overrides both. The table parsing sits in TemRotaPadrao, so tests can pass their own text and
 * their own interface check. Machine identity comes from the host name, the passwd entry and
 * environment variables, cut to fixed character limits. ExecutaPrograma spawns a program in its
 * own process group with pipes for its output, polls them while waiting, and kills the group once
 * the time limit passes.
 */
#include "common/Sistema.h"

#include "common/Utf8.h"

#include <fcntl.h>
#include <net/if.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace sisrep {
namespace {

constexpr unsigned kRotaAtiva = 0x0001;     // RTF_UP
constexpr unsigned kRotaRejeitada = 0x0200; // RTF_REJECT: the kernel's "unreachable" entries

// Whole file as text. A file that cannot be opened yields empty text, which TemRotaPadrao reads as
// a table with no route.
std::string LeArquivo(const char* caminho) {
    std::ifstream arquivo(caminho, std::ios::binary);
    return {std::istreambuf_iterator<char>(arquivo), std::istreambuf_iterator<char>()};
}

// Splits on runs of blanks, so columns padded with spaces still give one field each.
std::vector<std::string> Campos(const std::string& linha) {
    std::vector<std::string> campos;
    std::istringstream fluxo(linha);
    for (std::string campo; fluxo >> campo;)
        campos.push_back(campo);
    return campos;
}

// The whole field must be hexadecimal, or the result is 0. A value of 0 lacks the kRotaAtiva bit,
// so such a line is never a usable route.
unsigned Hexadecimal(const std::string& texto) {
    unsigned valor = 0;
    const auto [fim, erro] = std::from_chars(texto.data(), texto.data() + texto.size(), valor, 16);
    return erro == std::errc() && fim == texto.data() + texto.size() ? valor : 0;
}

// True for "00000000" and for the all-zero IPv6 address, the forms that a default destination and
// a zero mask or prefix length take in these tables.
bool SoZeros(const std::string& texto) {
    return texto.find_first_not_of('0') == std::string::npos;
}

// Asks for the interface flags through a throw-away datagram socket. The name must fit ifr_name
// together with its terminating zero, so names of IFNAMSIZ bytes or more are refused. The
// interface counts only when it is up, running and not loopback.
bool InterfaceAtiva(const std::string& nome) {
    if (nome.size() >= IFNAMSIZ)
        return false;
    const int soquete = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (soquete < 0)
        return false;
    ifreq pedido{};
    std::memcpy(pedido.ifr_name, nome.c_str(), nome.size() + 1);
    const bool ativa = ::ioctl(soquete, SIOCGIFFLAGS, &pedido) == 0 && (pedido.ifr_flags & IFF_UP) &&
                       (pedido.ifr_flags & IFF_RUNNING) && !(pedido.ifr_flags & IFF_LOOPBACK);
    ::close(soquete);
    return ativa;
}

std::string Ambiente(const char* nome) {
    const char* valor = std::getenv(nome);
    return valor ? valor : "";
}

} // namespace

// An IPv4 line counts when destination and mask (fields 1 and 7) are all zeros, its flags have the
// up bit and lack the reject bit, and its interface is active. For example, "eth0 00000000
// 0102A8C0 0003 0 0 100 00000000" has flags 0x3, so it counts if eth0 is up. The first such route
// in either table ends the search.
bool TemRotaPadrao(std::string_view rotasIpv4, std::string_view rotasIpv6,
                   const std::function<bool(const std::string&)>& interfaceAtiva) {
    // IPv4: Iface Destination Gateway Flags RefCnt Use Metric Mask ...; the first line is a title.
    std::istringstream ipv4{std::string(rotasIpv4)};
    std::string linha;
    std::getline(ipv4, linha);
    while (std::getline(ipv4, linha)) {
        const auto campos = Campos(linha);
        if (campos.size() < 8 || campos[0] == "lo")
            continue;
        const unsigned flags = Hexadecimal(campos[3]);
        if (SoZeros(campos[1]) && SoZeros(campos[7]) && (flags & kRotaAtiva) && !(flags & kRotaRejeitada) &&
            interfaceAtiva(campos[0]))
            return true;
    }
    // IPv6: destination, prefix length, source, source prefix, next hop, metric, refs, use, flags, device.
    std::istringstream ipv6{std::string(rotasIpv6)};
    // Unlike the IPv4 table, this one has no title line, so every line is read.
    while (std::getline(ipv6, linha)) {
        const auto campos = Campos(linha);
        if (campos.size() < 10 || campos[9] == "lo")
            continue;
        const unsigned flags = Hexadecimal(campos[8]);
        if (SoZeros(campos[0]) && SoZeros(campos[1]) && (flags & kRotaAtiva) && !(flags & kRotaRejeitada) &&
            interfaceAtiva(campos[9]))
            return true;
    }
    return false;
}

// The override is checked first, so a forced value never reads /proc. Any value other than "1" or
// "0" falls through to the tables.
bool ConectadoInternet() {
    const std::string forcado = Ambiente("SISREP_OFFLINE");
    if (forcado == "1")
        return false;
    if (forcado == "0")
        return true;
    return TemRotaPadrao(LeArquivo("/proc/net/route"), LeArquivo("/proc/net/ipv6_route"), InterfaceAtiva);
}

std::string NomeComputador() {
    // The buffer is zeroed and gethostname may fill only 255 bytes, so the text stays terminated
    // even when the host name is truncated.
    char nome[256] = {};
    if (::gethostname(nome, sizeof nome - 1) != 0)
        return {};
    return CortaCaracteres(nome, 16);
}

std::string UsuarioWindows() {
    // sysconf returns -1 when it has no advised size; a 16384-byte buffer is used then. The
    // strings of registro live in area, so the name is copied out before area is freed.
    long tamanho = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> area(tamanho > 0 ? static_cast<std::size_t>(tamanho) : 16384);
    passwd registro{};
    passwd* encontrado = nullptr;
    if (::getpwuid_r(::geteuid(), &registro, area.data(), area.size(), &encontrado) == 0 && encontrado &&
        encontrado->pw_name)
        return encontrado->pw_name;
    // Containers and NSS set-ups without a passwd entry still have the login variables.
    if (auto usuario = Ambiente("USER"); !usuario.empty())
        return usuario;
    return Ambiente("LOGNAME");
}

std::string DominioUsuario() {
    return CortaCaracteres(Ambiente("USERDOMAIN"), 30);
}

std::string IpLocalMaquina() {
    return {};
}

namespace {

/// Closes a descriptor once, whatever path leaves the function.
class Descritor {
public:
    Descritor() = default;
    explicit Descritor(int fd) : m_fd(fd) {}
    ~Descritor() { Fecha(); }
    Descritor(const Descritor&) = delete;
    Descritor& operator=(const Descritor&) = delete;
    // Sets -1 after closing, so a second call or the destructor does nothing more.
    void Fecha() {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    int fd() const { return m_fd; }
    // Lets CriaTubo store a raw descriptor; whatever is stored is closed by the destructor.
    int& ref() { return m_fd; }

private:
    int m_fd = -1;
};

/// Reads what is available; false once the other end is closed.
bool LeDisponivel(int fd, std::string& destino) {
    // Drains the pipe in 8 KiB blocks. It returns while the writer is still open only because the
    // read end is non-blocking. EINTR retries. EAGAIN means drained for now and gives true. A read
    // of 0 (end of file) or any other error gives false, so the caller closes its end.
    char bloco[8192];
    for (;;) {
        const ssize_t lidos = ::read(fd, bloco, sizeof bloco);
        if (lidos > 0) {
            destino.append(bloco, static_cast<std::size_t>(lidos));
            continue;
        }
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

// Both ends are close-on-exec, so the child inherits only the copies duplicated onto its standard
// descriptors, since dup2 clears the flag on the copy. Only the read end becomes non-blocking, for
// LeDisponivel; the child writes to a blocking end.
bool CriaTubo(Descritor& leitura, Descritor& escrita) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    leitura.ref() = fds[0];
    escrita.ref() = fds[1];
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    return true;
}

} // namespace

ResultadoPrograma ExecutaPrograma(const std::vector<std::string>& argumentos,
                                  std::chrono::milliseconds limite, const std::string& entradaInformada,
                                  const std::string& saida) {
    ResultadoPrograma resultado;
    if (argumentos.empty()) {
        resultado.Erro = "Nenhum programa informado.";
        return resultado;
    }
    // Default Descritors hold -1. When output goes to a file, the unused output pipe stays at -1
    // and the poll loop skips it. If a pipe cannot be created, the destructors close any end
    // already opened.
    Descritor saidaLeitura, saidaEscrita, errosLeitura, errosEscrita;
    const bool capturaSaida = saida.empty();
    if ((capturaSaida && !CriaTubo(saidaLeitura, saidaEscrita)) || !CriaTubo(errosLeitura, errosEscrita)) {
        resultado.Erro =
            std::string("Não foi possível criar a comunicação com o programa: ") + std::strerror(errno);
        return resultado;
    }

    posix_spawn_file_actions_t acoes;
    posix_spawn_file_actions_init(&acoes);
    // An empty name gives the child /dev/null, so a program that reads its input sees end of file
    // at once.
    const std::string entrada = entradaInformada.empty() ? "/dev/null" : entradaInformada;
    posix_spawn_file_actions_addopen(&acoes, STDIN_FILENO, entrada.c_str(), O_RDONLY, 0);
    if (capturaSaida)
        posix_spawn_file_actions_adddup2(&acoes, saidaEscrita.fd(), STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&acoes, STDOUT_FILENO, saida.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
    posix_spawn_file_actions_adddup2(&acoes, errosEscrita.fd(), STDERR_FILENO);

    // Its own process group, so a time-out also ends whatever the program started.
    posix_spawnattr_t atributos;
    posix_spawnattr_init(&atributos);
    posix_spawnattr_setflags(&atributos, POSIX_SPAWN_SETPGROUP);
    // A process group of 0 makes the child's group id equal to its pid, which is what kill(-pid)
    // targets on time-out.
    posix_spawnattr_setpgroup(&atributos, 0);

    std::vector<char*> argv;
    for (const auto& argumento : argumentos)
        argv.push_back(const_cast<char*>(argumento.c_str()));
    argv.push_back(nullptr);

    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno, hence strerror(erroInicio)
    // below.
    const int erroInicio = ::posix_spawnp(&pid, argv[0], &acoes, &atributos, argv.data(), environ);
    posix_spawn_file_actions_destroy(&acoes);
    posix_spawnattr_destroy(&atributos);
    // The parent's write ends are closed right after the spawn. Without this, the read ends would
    // never reach end of file, since the parent would still hold a writer.
    saidaEscrita.Fecha();
    errosEscrita.Fecha();
    if (erroInicio != 0) {
        resultado.Erro =
            "Não foi possível executar \"" + argumentos.front() + "\": " + std::strerror(erroInicio);
        return resultado;
    }
    resultado.iniciado = true;

    // The steady clock keeps wall-clock changes from shortening or extending the limit.
    const auto prazo = std::chrono::steady_clock::now() + limite;
    int situacao = 0;
    for (;;) {
        pollfd tubos[2];
        nfds_t quantos = 0;
        if (saidaLeitura.fd() >= 0)
            tubos[quantos++] = {saidaLeitura.fd(), POLLIN, 0};
        if (errosLeitura.fd() >= 0)
            tubos[quantos++] = {errosLeitura.fd(), POLLIN, 0};
        ::poll(quantos ? tubos : nullptr, quantos, 50);
        if (saidaLeitura.fd() >= 0 && !LeDisponivel(saidaLeitura.fd(), resultado.Saida))
            saidaLeitura.Fecha();
        if (errosLeitura.fd() >= 0 && !LeDisponivel(errosLeitura.fd(), resultado.Erros))
            errosLeitura.Fecha();

        // WNOHANG keeps the loop reading while the program runs, so a child that fills a pipe is
        // drained instead of blocking forever.
        const pid_t terminado = ::waitpid(pid, &situacao, WNOHANG);
        if (terminado == pid) {
            // One last read collects output written just before the program ended.
            if (saidaLeitura.fd() >= 0)
                LeDisponivel(saidaLeitura.fd(), resultado.Saida);
            if (errosLeitura.fd() >= 0)
                LeDisponivel(errosLeitura.fd(), resultado.Erros);
            break;
        }
        if (terminado < 0 && errno != EINTR) {
            situacao = -1; // already collected elsewhere: nothing more to learn about it
            break;
        }
        // The group and the child are both signalled. The child is then reaped, so no zombie
        // remains, and codigoSaida stays empty.
        if (std::chrono::steady_clock::now() >= prazo) {
            ::kill(-pid, SIGKILL);
            ::kill(pid, SIGKILL);
            while (::waitpid(pid, &situacao, 0) < 0 && errno == EINTR) {
            }
            resultado.tempoEsgotado = true;
            return resultado;
        }
    }
    // WIFEXITED is false for a program ended by a signal, which leaves codigoSaida empty.
    if (situacao != -1 && WIFEXITED(situacao))
        resultado.codigoSaida = WEXITSTATUS(situacao);
    return resultado;
}

} // namespace sisrep
