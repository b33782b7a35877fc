/*
 * Serves the files of one folder by name, streaming each body in blocks of at most 64 KiB through
 * an httplib content provider. Every request is counted per name before its name or file is
 * checked, so misses are counted too. A name placed in the cut set gets the full size announced
 * but only half the bytes sent. The counters and the cut set are shared between requests and
 * guarded by one mutex.
 */
#include "ArquivosDownload.h"

#include <httplib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

namespace fs = std::filesystem;

namespace sisrep::servidor {

namespace {

// Refuses empty names, names starting with a dot, any slash or backslash, and any "..". This keeps
// the path inside m_pasta.
bool NomeSimples(const std::string& nome) {
    return !nome.empty() && nome.front() != '.' && nome.find_first_of("/\\") == std::string::npos &&
           nome.find("..") == std::string::npos;
}

} // namespace

ArquivosDownload::ArquivosDownload(std::string pasta) : m_pasta(std::move(pasta)) {}

void ArquivosDownload::DefineCorte(const std::string& nome) {
    std::lock_guard trava(m_trava);
    m_cortes.insert(nome);
}

void ArquivosDownload::LimpaFalhas() {
    std::lock_guard trava(m_trava);
    m_cortes.clear();
}

int ArquivosDownload::Pedidos(const std::string& nome) const {
    std::lock_guard trava(m_trava);
    const auto achado = m_pedidos.find(nome);
    return achado == m_pedidos.end() ? 0 : achado->second;
}

int ArquivosDownload::TotalPedidos() const {
    std::lock_guard trava(m_trava);
    int total = 0;
    for (const auto& [nome, pedidos] : m_pedidos)
        total += pedidos;
    return total;
}

void ArquivosDownload::Atende(const std::string& nome, httplib::Response& resposta) {
    bool corte = false;
    {
        std::lock_guard trava(m_trava);
        // The count is taken before the name check, so 404 answers count too.
        ++m_pedidos[nome];
        corte = m_cortes.count(nome) > 0;
    }
    const fs::path caminho = fs::path(m_pasta) / nome;
    std::error_code erro;
    if (!NomeSimples(nome) || !fs::is_regular_file(caminho, erro)) {
        resposta.status = 404;
        resposta.set_content("Arquivo não encontrado.", "text/plain; charset=utf-8");
        return;
    }
    // A size error lands in `erro`, which is checked together with the stream on the next lines.
    const auto tamanho = static_cast<std::size_t>(fs::file_size(caminho, erro));
    auto arquivo = std::make_shared<std::ifstream>(caminho, std::ios::binary);
    if (erro || !*arquivo) {
        resposta.status = 500;
        resposta.set_content("Arquivo ilegível.", "text/plain; charset=utf-8");
        return;
    }
    // Read in blocks as the client takes them: update packages can be large.
    const std::size_t limite = corte ? tamanho / 2 : tamanho;
    resposta.set_content_provider(
        tamanho, "application/octet-stream",
        [arquivo, limite](std::size_t posicao, std::size_t quantidade, httplib::DataSink& saida) {
            if (posicao >= limite)
                return false; // drops the connection before the announced end
            // Each block is the smallest of what httplib asks for, what is left before the limit,
            // and 64 KiB.
            std::vector<char> bloco(std::min({quantidade, limite - posicao, std::size_t(64 * 1024)}));
            arquivo->seekg(static_cast<std::streamoff>(posicao));
            arquivo->read(bloco.data(), static_cast<std::streamsize>(bloco.size()));
            // Returns false when nothing was read or when the sink refuses the write, which ends
            // the transfer.
            return arquivo->gcount() > 0 &&
                   saida.write(bloco.data(), static_cast<std::size_t>(arquivo->gcount()));
        });
}

} // namespace sisrep::servidor
