#pragma once

#include "server/MetodoServidor.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class ReceptorLista;

/// @brief The HTTP connection to the application server: endpoint, account, time-outs, and one
/// keep-alive connection reused by every call.
///
/// Not shared between threads: every thread that talks to the server creates its own. Failed
/// calls throw ErroServidor.
class ConexaoRest {
public:
    static constexpr long kTempoConexaoMs = 600000;  ///< 10 minutes to connect
    static constexpr long kTempoLeituraMs = 1200000; ///< 20 minutes without data from the server

    ConexaoRest();
    ~ConexaoRest();
    ConexaoRest(const ConexaoRest&) = delete;
    ConexaoRest& operator=(const ConexaoRest&) = delete;

    /// `host` may carry the scheme: "https://nome" goes over TLS (TLS 1.2 or newer, certificate and
    /// name verified, never plain text instead); a bare name or "http://nome" is plain http.
    void DefineServidor(std::string host, int porta);
    /// The host as given to DefineServidor, scheme included.
    const std::string& Host() const;
    int Porta() const;
    /// True when the calls go over TLS.
    bool Segura() const;
    /// The PEM file of the authorities trusted besides the system's (the program folder's
    /// certificados.pem); empty: the system's only.
    void DefineAutoridades(std::string arquivo);
    void DefineCredenciais(std::string usuario, std::string senha);
    /// Tests set them lower; ConectaServidor sets the defaults again.
    void DefineTempos(long conexaoMs, long leituraMs);

    /// Calls `metodo` with its in-arguments in parameter order; returns the out-parameters and the
    /// result in parameter order (std::monostate for JSON null). The answer is decoded while it
    /// arrives (LeitorResposta). With `receptor`, every data-set list of the answer goes to it on
    /// this thread while a second thread receives and decodes the rest, and its place in the result
    /// stays empty; an error of `receptor` stops the transfer and is rethrown.
    std::vector<ValorServidor> Executa(const MetodoServidor& metodo,
                                       const std::vector<ValorServidor>& entradas,
                                       std::string_view filtro = {}, ReceptorLista* receptor = nullptr);

    /// The connection test: "DSAdmin.GetPlatformName" must answer a non-empty text; the HTTP
    /// connection is closed afterwards.
    void TestaConexao();
    /// Drops the kept HTTP connection; the next call opens a new one.
    void Fecha();
    /// True after a 403 answer carrying "SessionExpired".
    bool SessaoExpirada() const;
    /// Why the last call was refused by TLS (certificate, handshake), in Portuguese; empty when it
    /// was not. Kept until the next call, so that a failed connection test can say why.
    const std::string& FalhaConexaoSegura() const;

private:
    std::vector<ValorServidor> Transfere(const MetodoServidor& metodo,
                                         const std::vector<ValorServidor>& entradas, std::string_view filtro,
                                         ReceptorLista* receptor);

    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

} // namespace sisrep
