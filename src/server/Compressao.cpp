#include "server/Compressao.h"

#include "common/Erro.h"

#include <zlib.h>

#include <algorithm>

namespace sisrep {

namespace {

[[noreturn]] void Invalido(const std::string& motivo) {
    throw ErroSisrep("Dados recebidos do servidor inválidos (compactação).", motivo);
}

} // namespace

std::string Comprime(std::string_view dados) {
    if (dados.size() > 0xFFFFFFFFu)
        throw ErroSisrep("Falha ao compactar os dados.", "tabela grande demais");
    z_stream fluxo{};
    if (deflateInit(&fluxo, Z_DEFAULT_COMPRESSION) != Z_OK)
        throw ErroSisrep("Falha ao compactar os dados.", "deflateInit");
    std::string saida(deflateBound(&fluxo, static_cast<uLong>(dados.size())), '\0');
    fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    fluxo.avail_in = static_cast<uInt>(dados.size());
    fluxo.next_out = reinterpret_cast<Bytef*>(saida.data());
    fluxo.avail_out = static_cast<uInt>(saida.size());
    const int resultado = deflate(&fluxo, Z_FINISH);
    saida.resize(fluxo.total_out);
    deflateEnd(&fluxo);
    if (resultado != Z_STREAM_END)
        throw ErroSisrep("Falha ao compactar os dados.", "deflate");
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
