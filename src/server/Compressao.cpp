#include "server/Compressao.h"

#include "common/Erro.h"

#include <zlib.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace sisrep {

namespace {

[[noreturn]] void Invalido(const std::string& motivo) {
    throw ErroSisrep("Dados recebidos do servidor inválidos (compactação).", motivo);
}

} // namespace

namespace {

constexpr std::size_t kDicionario = std::size_t{32} << 10;
// Below this size one stream on one thread is quicker than splitting the work.
constexpr std::size_t kParaDividir = std::size_t{4} << 20;

[[noreturn]] void FalhaCompactacao(const char* motivo) {
    throw ErroSisrep("Falha ao compactar os dados.", motivo);
}

// Raw deflate of one part of the input, primed with the 32 KB before it (so that matches may reach
// back across the cut, as in one stream) and ended on a byte boundary, or with the final block.
std::string ComprimeParte(std::string_view anterior, std::string_view parte, bool ultima) {
    z_stream fluxo{};
    if (deflateInit2(&fluxo, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        FalhaCompactacao("deflateInit2");
    if (!anterior.empty() && deflateSetDictionary(&fluxo, reinterpret_cast<const Bytef*>(anterior.data()),
                                                  static_cast<uInt>(anterior.size())) != Z_OK) {
        deflateEnd(&fluxo);
        FalhaCompactacao("deflateSetDictionary");
    }
    std::string saida(deflateBound(&fluxo, static_cast<uLong>(parte.size())) + 16, '\0');
    fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(parte.data()));
    fluxo.avail_in = static_cast<uInt>(parte.size());
    fluxo.next_out = reinterpret_cast<Bytef*>(saida.data());
    fluxo.avail_out = static_cast<uInt>(saida.size());
    const int resultado = deflate(&fluxo, ultima ? Z_FINISH : Z_SYNC_FLUSH);
    saida.resize(fluxo.total_out);
    deflateEnd(&fluxo);
    if (resultado != (ultima ? Z_STREAM_END : Z_OK) || fluxo.avail_in != 0)
        FalhaCompactacao("deflate");
    return saida;
}

} // namespace

std::string Comprime(std::string_view dados) {
    if (dados.size() > 0xFFFFFFFFu)
        FalhaCompactacao("tabela grande demais");
    // One zlib stream at the default level. A large table is cut in one part per core, each deflated
    // on its own thread and joined byte for byte into the same stream (the way pigz works): the zlib
    // header, the parts, then the Adler-32 of the whole input.
    const std::size_t partes =
        dados.size() < kParaDividir ? 1 : std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8);
    const std::size_t tamanhoParte = (dados.size() + partes - 1) / std::max<std::size_t>(partes, 1);
    std::vector<std::string> comprimidas(partes);
    std::vector<std::thread> threads;
    std::vector<std::exception_ptr> erros(partes);
    for (std::size_t p = 0; p < partes; ++p) {
        const std::size_t inicio = std::min(dados.size(), p * tamanhoParte);
        const std::size_t fim = std::min(dados.size(), inicio + tamanhoParte);
        const std::string_view anterior =
            dados.substr(inicio - std::min(inicio, kDicionario), std::min(inicio, kDicionario));
        const auto trabalho = [&, p, inicio, fim, anterior] {
            try {
                comprimidas[p] = ComprimeParte(anterior, dados.substr(inicio, fim - inicio), p + 1 == partes);
            } catch (...) {
                erros[p] = std::current_exception();
            }
        };
        if (p + 1 == partes)
            trabalho(); // the last part on this thread
        else
            threads.emplace_back(trabalho);
    }
    for (auto& thread : threads)
        thread.join();
    for (const auto& erro : erros)
        if (erro)
            std::rethrow_exception(erro);
    std::string saida("\x78\x9c", 2); // deflate, 32 KB window, default level, no dictionary
    for (const auto& parte : comprimidas)
        saida += parte;
    const uLong soma = adler32(adler32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(dados.data()),
                               static_cast<uInt>(dados.size()));
    for (int deslocamento = 24; deslocamento >= 0; deslocamento -= 8)
        saida += static_cast<char>((soma >> deslocamento) & 0xFF);
    return saida;
}

std::string Descomprime(std::string_view dados, std::size_t limite) {
    std::string saida;
    Descompressor descompressor(limite);
    descompressor.Acrescenta(dados, [&saida](std::string_view pedaco) { saida += pedaco; });
    descompressor.Termina();
    return saida;
}

struct Descompressor::Estado {
    z_stream fluxo{};
    std::size_t limite = 0;
    bool fim = false;
    std::string saida = std::string(std::size_t{64} << 10, '\0');

    ~Estado() { inflateEnd(&fluxo); }
};

Descompressor::Descompressor(std::size_t limite) : m_estado(std::make_unique<Estado>()) {
    m_estado->limite = limite;
    if (inflateInit(&m_estado->fluxo) != Z_OK)
        throw ErroSisrep("Falha ao descompactar os dados.", "inflateInit");
}

Descompressor::~Descompressor() = default;

void Descompressor::Acrescenta(std::string_view dados, const std::function<void(std::string_view)>& saida) {
    auto& e = *m_estado;
    while (!dados.empty()) {
        if (e.fim)
            Invalido("dados depois do fim do fluxo compactado");
        const std::size_t parte = std::min<std::size_t>(dados.size(), std::size_t{1} << 30);
        e.fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
        e.fluxo.avail_in = static_cast<uInt>(parte);
        do {
            e.fluxo.next_out = reinterpret_cast<Bytef*>(e.saida.data());
            e.fluxo.avail_out = static_cast<uInt>(e.saida.size());
            const int resultado = inflate(&e.fluxo, Z_NO_FLUSH);
            if (resultado != Z_OK && resultado != Z_STREAM_END && resultado != Z_BUF_ERROR)
                Invalido(e.fluxo.msg ? e.fluxo.msg : "inflate");
            if (e.fluxo.total_out > e.limite)
                Invalido("tamanho descompactado acima do limite");
            const std::size_t produzidos = e.saida.size() - e.fluxo.avail_out;
            if (produzidos > 0)
                saida(std::string_view(e.saida.data(), produzidos));
            if (resultado == Z_STREAM_END) {
                e.fim = true;
                if (e.fluxo.avail_in != 0)
                    Invalido("dados depois do fim do fluxo compactado");
                break;
            }
            if (resultado == Z_BUF_ERROR) {
                // No progress possible: all input taken and nothing more to give out.
                if (e.fluxo.avail_in == 0)
                    break;
                if (produzidos == 0)
                    Invalido("inflate");
            }
        } while (e.fluxo.avail_in > 0 || e.fluxo.avail_out == 0);
        dados.remove_prefix(parte);
    }
}

void Descompressor::Termina() const {
    if (!m_estado->fim)
        Invalido("fluxo compactado truncado");
}

} // namespace sisrep
