/*
 * Runs a loopback HTTP/1.1 server on a background thread for benchmarks. The constructor binds and
 * listens on a port the kernel chooses, then starts Atende. Atende accepts one client at a time
 * and answers each request header on a kept-alive connection with a body held in memory. A request
 * naming GetPlatformName gets a short platform answer; any other request gets the body given to
 * the constructor. The moment that body starts going out is kept in an atomic, so InicioEnvio can
 * read it from the caller's thread. The destructor stops the loop by shutting down and closing the
 * listening socket, then joins the thread.
 */
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>

namespace sisrep::bench {

/// @brief A minimal HTTP/1.1 server on a free loopback port that answers every method call with one
/// body held in memory (the connection test with its own small answer), keeping the connection alive:
/// the client's share of a reply measured without the reference server's own work.
class ServidorMemoria {
public:
    explicit ServidorMemoria(std::string corpo) : m_corpo(std::move(corpo)) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int sim = 1;
        ::setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &sim, sizeof sim);
        // Zero-initialised, so sin_port is 0 and bind lets the kernel pick a free port;
        // getsockname below reads the chosen one back into m_porta.
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
            ::listen(m_socket, 8) != 0)
            throw std::runtime_error("ServidorMemoria: bind/listen falhou");
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        m_thread = std::thread([this] { Atende(); });
    }
    ~ServidorMemoria() {
        // The flag alone cannot wake a blocked accept; shutting down and closing the socket makes
        // accept fail, so Atende returns and the join can finish.
        m_parar = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }
    ServidorMemoria(const ServidorMemoria&) = delete;
    ServidorMemoria& operator=(const ServidorMemoria&) = delete;

    int Porta() const { return m_porta; }
    /// When the last large body started to go out.
    std::chrono::steady_clock::time_point InicioEnvio() const {
        // Rebuilds the time point from the tick count Atende stored; before any large reply the
        // count is still 0, which gives the clock's epoch.
        return std::chrono::steady_clock::time_point(
            std::chrono::steady_clock::duration(m_inicioEnvio.load()));
    }

private:
    void Atende() {
        while (!m_parar) {
            const int cliente = ::accept(m_socket, nullptr, nullptr);
            if (cliente < 0)
                return;
            const int sim = 1;
            ::setsockopt(cliente, IPPROTO_TCP, TCP_NODELAY, &sim, sizeof sim);
            std::string recebido;
            char buffer[8192];
            while (true) {
                // Requests are split at the blank line that ends their header; whatever follows it
                // stays in recebido and is scanned as the next request.
                const auto fim = recebido.find("\r\n\r\n");
                if (fim == std::string::npos) {
                    const auto n = ::recv(cliente, buffer, sizeof buffer, 0);
                    // 0 means the client closed and below 0 means an error; both end this
                    // connection and go back to accept.
                    if (n <= 0)
                        break;
                    recebido.append(buffer, static_cast<std::size_t>(n));
                    continue;
                }
                const std::string requisicao = recebido.substr(0, fim);
                recebido.erase(0, fim + 4);
                const bool teste = requisicao.find("GetPlatformName") != std::string::npos;
                const std::string& corpo = teste ? kPlataforma : m_corpo;
                const std::string cabecalho = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                                              "Connection: keep-alive\r\nContent-Length: " +
                                              std::to_string(corpo.size()) + "\r\n\r\n";
                // Stamped just before the header goes out, so a measure from here covers the
                // header and the whole body of the last non-test reply.
                if (!teste)
                    m_inicioEnvio = std::chrono::steady_clock::now().time_since_epoch().count();
                if (!Envia(cliente, cabecalho) || !Envia(cliente, corpo))
                    break;
            }
            ::close(cliente);
        }
    }

    static bool Envia(int cliente, const std::string& dados) {
        std::size_t enviados = 0;
        while (enviados < dados.size()) {
            // send may write only part of the data, so the loop resumes at the offset;
            // MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE.
            const auto n = ::send(cliente, dados.data() + enviados, dados.size() - enviados, MSG_NOSIGNAL);
            if (n <= 0)
                return false;
            enviados += static_cast<std::size_t>(n);
        }
        return true;
    }

    inline static const std::string kPlataforma = R"J({"result":["Linux (servidor em memória)"]})J";

    std::string m_corpo;
    int m_socket = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<std::chrono::steady_clock::rep> m_inicioEnvio{0};
    std::thread m_thread;
};

} // namespace sisrep::bench
