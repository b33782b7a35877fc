#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace sisrep::monkey {

/// @brief An SMTP server on a free loopback port that takes every message and keeps none: the
/// e-mail windows send for real and nothing leaves the machine. It accepts any account (AUTH PLAIN
/// and LOGIN) and offers no TLS. One session at a time, on its own thread.
class SumidouroSmtp {
public:
    SumidouroSmtp();
    ~SumidouroSmtp();
    SumidouroSmtp(const SumidouroSmtp&) = delete;
    SumidouroSmtp& operator=(const SumidouroSmtp&) = delete;

    int Porta() const { return m_porta; }
    /// Messages accepted so far.
    int Mensagens() const { return m_mensagens.load(); }

private:
    void Atende();
    void Sessao(int cliente);
    bool LeLinha(int cliente, std::string& pendente, std::string& linha);

    int m_escuta = -1;
    int m_porta = 0;
    std::atomic<bool> m_parar{false};
    std::atomic<int> m_mensagens{0};
    std::thread m_linha;
};

} // namespace sisrep::monkey
