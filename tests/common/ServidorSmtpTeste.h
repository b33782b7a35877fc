#pragma once

// A real SMTP server (aiosmtpd) for a test: started on a free loopback port, stopped at the end.
// Debian's python3-aiosmtpd belongs to /usr/bin/python3, which is run explicitly.
#include "support/Processo.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace sisrep::test {

inline constexpr const char* kPython = "/usr/bin/python3";
inline const std::string kScriptsSmtp = std::string(SISREP_FIXTURES) + "/../common/";

/// A throw-away certificate for 127.0.0.1 in `pasta` (certificado.pem, chave.pem), made with openssl.
inline void GeraCertificadoTeste(const std::string& pasta) {
    const auto r = ExecutaProcesso(
        "/usr/bin/openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", pasta + "chave.pem",
                             "-out", pasta + "certificado.pem", "-days", "2", "-subj", "/CN=127.0.0.1",
                             "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost"});
    if (r.codigo != 0)
        throw std::runtime_error("openssl não gerou o certificado: " + r.erro);
}

class ServidorSmtpTeste {
public:
    /// `modo`: "simples", "starttls" or "tls"; `pasta` receives the messages (and holds the certificate).
    ServidorSmtpTeste(const std::string& modo, const std::string& pasta,
                      const std::vector<std::string>& extras = {})
        : m_pasta(pasta) {
        const std::string fifo = pasta + "porta.fifo";
        ::unlink(fifo.c_str());
        if (::mkfifo(fifo.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo");
        std::vector<std::string> argumentos{kScriptsSmtp + "ServidorSmtp.py",
                                            "--modo",
                                            modo,
                                            "--saida",
                                            pasta,
                                            "--fifo",
                                            fifo,
                                            "--certificado",
                                            pasta + "certificado.pem",
                                            "--chave",
                                            pasta + "chave.pem",
                                            "--usuario",
                                            "vendas",
                                            "--senha",
                                            "s3cr3t@"};
        argumentos.insert(argumentos.end(), extras.begin(), extras.end());
        m_processo = std::make_unique<Processo>(kPython, argumentos);
        // Opened without blocking, so a server that dies before writing ends the wait at the limit.
        const int fd = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        std::string texto;
        const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (texto.find('\n') == std::string::npos && std::chrono::steady_clock::now() < limite &&
               m_processo->Rodando()) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 200) > 0) {
                char buffer[64];
                const auto n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    texto.append(buffer, static_cast<std::size_t>(n));
            }
        }
        ::close(fd);
        if (texto.find('\n') == std::string::npos) {
            m_processo->Mata();
            throw std::runtime_error("o servidor SMTP não iniciou: " + m_processo->Erro());
        }
        m_porta = std::stoi(texto);
    }
    ~ServidorSmtpTeste() {
        m_processo->Sinaliza(SIGTERM);
        if (!m_processo->Espera(std::chrono::seconds(10)))
            m_processo->Mata();
    }

    int Porta() const { return m_porta; }
    bool Recebeu(int n = 1) const { return std::filesystem::exists(Base(n) + ".eml"); }
    /// The envelope of the n-th message: de, para, autenticado, tls.
    nlohmann::json Envelope(int n = 1) const {
        std::ifstream arquivo(Base(n) + ".json");
        return nlohmann::json::parse(arquivo);
    }
    /// The n-th message read by Python's email package: cabecalhos, html, charset, anexos.
    nlohmann::json Mensagem(int n = 1) const {
        const auto r = ExecutaProcesso(kPython, {kScriptsSmtp + "LeMensagem.py", Base(n) + ".eml"});
        if (r.codigo != 0)
            throw std::runtime_error("LeMensagem.py: " + r.erro);
        return nlohmann::json::parse(r.saida);
    }

private:
    std::string Base(int n) const { return m_pasta + "mensagem-" + std::to_string(n); }

    std::string m_pasta;
    std::unique_ptr<Processo> m_processo;
    int m_porta = 0;
};

} // namespace sisrep::test
