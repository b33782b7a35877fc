/*
 * Runs a minimal SMTP server on a loopback port the kernel chooses. The constructor binds and
 * listens, then starts one thread that polls for a client, serves its whole session and closes it
 * before accepting the next. A session reads CRLF-ended lines, gives a specific reply to a few
 * commands and 250 to the rest, accepts any credentials, and counts each message whose data ends
 * with a lone dot. The destructor sets the atomic stop flag and joins the thread. Every wait is a
 * 100 ms poll, so the flag is noticed within about that time.
 */
#include "SumidouroSmtp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <string_view>

namespace sisrep::monkey {

namespace {

// Every wait is this short, so that the destructor's stop is seen at once.
constexpr int kEsperaMs = 100;
// A client silent this long is dropped: the thread serves one session at a time.
constexpr int kSilencioMaximoMs = 30000;

// Loops until the whole text is sent and retries on EINTR. MSG_NOSIGNAL turns a closed peer into
// an error return instead of SIGPIPE.
bool Envia(int cliente, std::string_view texto) {
    while (!texto.empty()) {
        const ssize_t enviados = ::send(cliente, texto.data(), texto.size(), MSG_NOSIGNAL);
        if (enviados < 0 && errno == EINTR)
            continue;
        if (enviados <= 0)
            return false;
        texto.remove_prefix(static_cast<std::size_t>(enviados));
    }
    return true;
}

// Case-insensitive prefix test: each byte of linha is uppercased and compared with comando, which
// must already be upper case. For example, "ehlo x" matches "EHLO".
bool Comeca(std::string_view linha, std::string_view comando) {
    if (linha.size() < comando.size())
        return false;
    for (std::size_t i = 0; i < comando.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(linha[i])) != comando[i])
            return false;
    return true;
}

} // namespace

SumidouroSmtp::SumidouroSmtp() {
    m_escuta = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in endereco{};
    endereco.sin_family = AF_INET;
    // The zeroed address leaves port 0, so the kernel picks a free port, which getsockname then
    // reads back.
    endereco.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t tamanho = sizeof endereco;
    if (m_escuta < 0 || ::bind(m_escuta, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco) != 0 ||
        ::listen(m_escuta, 8) != 0 ||
        ::getsockname(m_escuta, reinterpret_cast<sockaddr*>(&endereco), &tamanho) != 0) {
        // On any failure the socket is closed, if it was opened, before the constructor throws.
        if (m_escuta >= 0)
            ::close(m_escuta);
        throw std::runtime_error("o sumidouro SMTP não obteve uma porta");
    }
    m_porta = ntohs(endereco.sin_port);
    m_linha = std::thread([this] { Atende(); });
}

SumidouroSmtp::~SumidouroSmtp() {
    m_parar = true;
    m_linha.join();
    ::close(m_escuta);
}

void SumidouroSmtp::Atende() {
    while (!m_parar) {
        pollfd espera{m_escuta, POLLIN, 0};
        if (::poll(&espera, 1, kEsperaMs) <= 0)
            continue;
        const int cliente = ::accept4(m_escuta, nullptr, nullptr, SOCK_CLOEXEC);
        if (cliente < 0)
            continue;
        Sessao(cliente);
        ::close(cliente);
    }
}

bool SumidouroSmtp::LeLinha(int cliente, std::string& pendente, std::string& linha) {
    // silencio grows by 100 ms for each empty poll and resets whenever data arrives. After 300
    // empty polls in a row (30 s), the read gives up and the session ends.
    int silencio = 0;
    for (;;) {
        if (const auto fim = pendente.find("\r\n"); fim != std::string::npos) {
            linha = pendente.substr(0, fim);
            pendente.erase(0, fim + 2);
            return true;
        }
        if (m_parar || silencio >= kSilencioMaximoMs)
            return false;
        pollfd espera{cliente, POLLIN, 0};
        const int pronto = ::poll(&espera, 1, kEsperaMs);
        if (pronto == 0) {
            silencio += kEsperaMs;
            continue;
        }
        char bloco[4096];
        // A poll error is handled like a failed read: it ends the session unless errno is EINTR.
        const ssize_t lidos = pronto > 0 ? ::recv(cliente, bloco, sizeof bloco, 0) : -1;
        if (lidos < 0 && errno == EINTR)
            continue;
        if (lidos <= 0)
            return false;
        pendente.append(bloco, static_cast<std::size_t>(lidos));
        silencio = 0;
    }
}

void SumidouroSmtp::Sessao(int cliente) {
    std::string pendente;
    std::string linha;
    if (!Envia(cliente, "220 sumidouro ESMTP\r\n"))
        return;
    while (LeLinha(cliente, pendente, linha)) {
        std::string_view resposta = "250 ok\r\n";
        if (Comeca(linha, "EHLO")) {
            resposta = "250-sumidouro\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME\r\n";
        } else if (Comeca(linha, "AUTH LOGIN")) {
            // The user name may come with the command; the password always comes alone.
            if (linha.size() <= std::string_view("AUTH LOGIN").size() &&
                (!Envia(cliente, "334 VXNlcm5hbWU6\r\n") || !LeLinha(cliente, pendente, linha)))
                return;
            if (!Envia(cliente, "334 UGFzc3dvcmQ6\r\n") || !LeLinha(cliente, pendente, linha))
                return;
            resposta = "235 ok\r\n";
        } else if (Comeca(linha, "AUTH PLAIN")) {
            // When no credentials follow the command, an empty 334 asks for them, and the line
            // read back is ignored.
            if (linha.size() <= std::string_view("AUTH PLAIN").size() &&
                (!Envia(cliente, "334 \r\n") || !LeLinha(cliente, pendente, linha)))
                return;
            resposta = "235 ok\r\n";
        } else if (Comeca(linha, "DATA")) {
            if (!Envia(cliente, "354 fim com <CRLF>.<CRLF>\r\n"))
                return;
            // Lines are read until a lone "." arrives, so a message is counted only when its end
            // marker comes. A session that breaks before then adds nothing.
            do {
                if (!LeLinha(cliente, pendente, linha))
                    return;
            } while (linha != ".");
            ++m_mensagens;
        } else if (Comeca(linha, "QUIT")) {
            // QUIT ends the session after the 221 reply, whether or not that reply could be sent.
            Envia(cliente, "221 ok\r\n");
            return;
        }
        if (!Envia(cliente, resposta))
            return;
    }
}

} // namespace sisrep::monkey
