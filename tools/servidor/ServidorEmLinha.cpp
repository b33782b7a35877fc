/*
 * Runs a ServidorAplicacao on a loopback port that the system picks, on a thread of its own. The
 * constructor binds, starts Escuta on that thread and polls Rodando for up to about five seconds
 * (500 × 10 ms). The destructor calls Para and joins. Dados builds the enciphered connection data
 * for that port.
 */
#include "ServidorEmLinha.h"

#include "ServidorAplicacao.h"
#include "common/TCriptografa.h"

#include <chrono>
#include <stdexcept>

namespace sisrep::servidor {

ServidorEmLinha::ServidorEmLinha(ServidorAplicacao& http) : m_http(http) {
    m_porta = m_http.Liga("127.0.0.1", 0);
    if (m_porta <= 0)
        throw std::runtime_error("o servidor de referência não obteve uma porta");
    m_linha = std::thread([this] { m_http.Escuta(); });
    // Para only stops a server that already listens.
    for (int i = 0; i < 500 && !m_http.Rodando(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

ServidorEmLinha::~ServidorEmLinha() {
    m_http.Para();
    m_linha.join();
}

DadosConexao ServidorEmLinha::Dados(const std::string& usuario, const std::string& senha) const {
    DadosConexao dados;
    dados.hostA = dados.hostB = CriptografaTexto(m_http.Seguro() ? "https://127.0.0.1" : "127.0.0.1");
    dados.portaA = dados.portaB = CriptografaTexto(std::to_string(m_porta));
    dados.usuario = CriptografaTexto(usuario);
    dados.senha = CriptografaTexto(senha);
    return dados;
}

} // namespace sisrep::servidor
