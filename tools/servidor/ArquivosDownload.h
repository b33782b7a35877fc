#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>

namespace httplib {
struct Response;
}

namespace sisrep::servidor {

/// @brief The download host of the reference server: the files of one folder under
/// `/downloads/NOME` (picture packages, the advertising package, the update package and its
/// signature), without an account, as a plain web server gives them. A name with a folder in it is
/// not found. Tests make a file's answer stop half-way and count the requests.
class ArquivosDownload {
public:
    explicit ArquivosDownload(std::string pasta);

    const std::string& Pasta() const { return m_pasta; }

    /// The answer of `nome` announces the whole size but the connection drops half-way.
    void DefineCorte(const std::string& nome);
    void LimpaFalhas();
    /// How many times `nome` was asked for (found or not).
    int Pedidos(const std::string& nome) const;
    /// Requests of every name together.
    int TotalPedidos() const;

    /// Answers one request of `nome`.
    void Atende(const std::string& nome, httplib::Response& resposta);

private:
    std::string m_pasta;
    mutable std::mutex m_trava;
    std::set<std::string> m_cortes;
    std::map<std::string, int> m_pedidos;
};

} // namespace sisrep::servidor
