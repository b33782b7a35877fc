#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sisrep::servidor {

class ArquivosDownload;
class MetodosTSM;

/// How a method told to fail answers (for the client's failure tests).
enum class TipoFalha {
    Erro500,          ///< status 500 with the error envelope
    QuedaNaResposta,  ///< the connection drops in the middle of the answer
    TabelaCorrompida, ///< status 200, but the first table of the answer does not inflate
    Retencao,         ///< the answer waits until LiberaRetidas; AguardaRetencao hears of its arrival
};

/// The PEM files of a TLS server: its certificate (followed by any intermediate ones) and its key.
struct ArquivosTls {
    std::string certificado;
    std::string chave;
};

/// @brief The HTTP side of the reference application server: the REST paths of the server class,
/// basic authentication with its own account, the argument and result envelopes.
class ServidorAplicacao {
public:
    /// Plain HTTP without `tls`; with it, HTTPS only (TLS 1.2 or newer). A certificate or key that
    /// cannot be used is an ErroSisrep.
    ServidorAplicacao(MetodosTSM& metodos, std::string usuario, std::string senha,
                      const ArquivosTls* tls = nullptr);
    ~ServidorAplicacao();
    ServidorAplicacao(const ServidorAplicacao&) = delete;
    ServidorAplicacao& operator=(const ServidorAplicacao&) = delete;

    /// Binds to `host`; port 0 asks the system for a free one. Returns the port (-1 on failure).
    int Liga(const std::string& host, int porta);
    /// Serves until Para (blocks).
    void Escuta();
    void Para();
    /// True while Escuta serves.
    bool Rodando() const;
    /// True when it serves HTTPS.
    bool Seguro() const;

    void DefineFalha(const std::string& metodo, TipoFalha tipo);
    /// The tables `metodo` answers leave out `coluna`, as an older or broken server would.
    void OmiteColuna(const std::string& metodo, const std::string& coluna);
    /// Clears every failure and lets the held answers go.
    void LimpaFalhas();
    /// Waits at most `limite` for a call of `metodo` held by TipoFalha::Retencao; true once one is held.
    bool AguardaRetencao(const std::string& metodo, std::chrono::milliseconds limite);
    /// Lets the held answers go; later calls of those methods answer at once.
    void LiberaRetidas();
    /// Whether the answers of the synchronisation's large read-only methods are kept and given again
    /// while the store and the server's date stay the same (on unless turned off).
    void GuardaRespostas(bool guardar);
    /// How many answers were given again from what was kept.
    std::uint64_t RespostasRepetidas() const;
    /// Serves `arquivos` under /downloads/ (no account); before this, those paths are not found.
    void ServeArquivos(ArquivosDownload& arquivos);

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};

} // namespace sisrep::servidor
