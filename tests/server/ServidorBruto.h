#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace sisrep::test {

/// A bare TCP listener on a free loopback port: records the bytes of each request it receives and
/// answers with a canned response, or only counts and closes the connections it accepts. It serves
/// one connection at a time, so a second request on a new connection waits until the first closes.
class ServidorBruto {
public:
    /// `resposta` empty: every accepted connection is closed at once (a server that is down for
    /// the protocol). `silencioso`: connections are kept open without an answer.
    explicit ServidorBruto(std::string resposta = {}, bool silencioso = false)
        : m_resposta(std::move(resposta)), m_silencioso(silencioso) {
        m_socket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in endereco{};
        endereco.sin_family = AF_INET;
        endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        endereco.sin_port = 0;
        if (::bind(m_socket, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
            ::listen(m_socket, 8) != 0)
            throw std::runtime_error("ServidorBruto: bind/listen falhou");
        socklen_t tamanho = sizeof endereco;
        ::getsockname(m_socket, reinterpret_cast<sockaddr*>(&endereco), &tamanho);
        m_porta = ntohs(endereco.sin_port);
        m_thread = std::thread([this] { Atende(); });
    }
    ~ServidorBruto() {
        m_parar = true;
        ::shutdown(m_socket, SHUT_RDWR);
        ::close(m_socket);
        m_thread.join();
    }

    int Porta() const { return m_porta; }
    int Conexoes() const { return m_conexoes; }
    /// Requests received so far, each exactly as its bytes arrived.
    std::vector<std::string> Requisicoes() const {
        std::lock_guard trava(m_trava);
        return m_requisicoes;
    }

private:
    void Atende() {
        while (!m_parar) {
            const int cliente = ::accept(m_socket, nullptr, nullptr);
            if (cliente < 0)
                return;
            ++m_conexoes;
            if (m_silencioso) {
                char lixo[4096];
                while (!m_parar && ::recv(cliente, lixo, sizeof lixo, 0) > 0) {
                }
            } else if (!m_resposta.empty()) {
                while (LeRequisicao(cliente))
                    ::send(cliente, m_resposta.data(), m_resposta.size(), MSG_NOSIGNAL);
            }
            ::close(cliente);
        }
    }

    // Reads one request (headers and Content-Length body); false when the peer closed.
    bool LeRequisicao(int cliente) {
        std::string dados;
        char bloco[4096];
        std::size_t fimCabecalho = std::string::npos;
        while (fimCabecalho == std::string::npos) {
            const auto lidos = ::recv(cliente, bloco, sizeof bloco, 0);
            if (lidos <= 0)
                return false;
            dados.append(bloco, static_cast<std::size_t>(lidos));
            fimCabecalho = dados.find("\r\n\r\n");
        }
        std::size_t corpo = 0;
        const auto marca = dados.find("Content-Length: ");
        if (marca != std::string::npos && marca < fimCabecalho)
            corpo = std::stoul(dados.substr(marca + 16));
        while (dados.size() < fimCabecalho + 4 + corpo) {
            const auto lidos = ::recv(cliente, bloco, sizeof bloco, 0);
            if (lidos <= 0)
                return false;
            dados.append(bloco, static_cast<std::size_t>(lidos));
        }
        std::lock_guard trava(m_trava);
        m_requisicoes.push_back(dados);
        return true;
    }

    std::string m_resposta;
    bool m_silencioso;
    int m_socket = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_conexoes{0};
    mutable std::mutex m_trava;
    std::vector<std::string> m_requisicoes;
    std::thread m_thread;
};

/// A canned HTTP/1.1 answer with a JSON body, keeping the connection open.
inline std::string RespostaHttp(const std::string& corpo, const std::string& status = "200 OK") {
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(corpo.size()) +
           "\r\nConnection: Keep-Alive\r\n\r\n" + corpo;
}

} // namespace sisrep::test
