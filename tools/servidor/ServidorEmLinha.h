#pragma once

#include "server/DadosConexao.h"

#include <string>
#include <thread>

namespace sisrep::servidor {

class ServidorAplicacao;

/// @brief Serves `http` on a free loopback port, on a thread of its own, until destroyed: the
/// reference server inside another program (the tests, the GUI monkey).
class ServidorEmLinha {
public:
    explicit ServidorEmLinha(ServidorAplicacao& http);
    ~ServidorEmLinha();
    ServidorEmLinha(const ServidorEmLinha&) = delete;
    ServidorEmLinha& operator=(const ServidorEmLinha&) = delete;

    int Porta() const { return m_porta; }
    /// A program folder's connection data (Conexao.ini, enciphered) pointing at this server with the
    /// account `usuario` / `senha` (an https:// host when it serves TLS).
    DadosConexao Dados(const std::string& usuario, const std::string& senha) const;

private:
    ServidorAplicacao& m_http;
    int m_porta = 0;
    std::thread m_linha;
};

} // namespace sisrep::servidor
