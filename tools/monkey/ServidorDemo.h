#pragma once

#include "ArquivosDownload.h"
#include "MetodosTSM.h"
#include "ServidorAplicacao.h"
#include "ServidorEmLinha.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"

#include <filesystem>
#include <memory>

namespace sisrep::monkey {

/// @brief The reference server in this process, on a free loopback port, over a small demo store
/// with its pictures and advertising under /downloads/. The company's e-mail goes to the loopback
/// port `portaSmtp`. Draws the pictures, so a QGuiApplication must exist.
class ServidorDemo {
public:
    ServidorDemo(const std::filesystem::path& pasta, int portaSmtp);
    ~ServidorDemo() = default;
    ServidorDemo(const ServidorDemo&) = delete;
    ServidorDemo& operator=(const ServidorDemo&) = delete;

    int Porta() const { return m_linha->Porta(); }
    /// The program folder's connection data (enciphered) pointing at this server.
    DadosConexao Dados() const;

private:
    Conexao m_banco;
    std::unique_ptr<servidor::MetodosTSM> m_metodos;
    std::unique_ptr<servidor::ArquivosDownload> m_arquivos;
    std::unique_ptr<servidor::ServidorAplicacao> m_servidor;
    std::unique_ptr<servidor::ServidorEmLinha> m_linha; // last: stops serving before the rest goes
};

} // namespace sisrep::monkey
