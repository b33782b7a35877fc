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
    if (dados.size() > 0xFFFFFFFFu)
        Invalido("dados compactados grandes demais");
    z_stream fluxo{};
    if (inflateInit(&fluxo) != Z_OK)
        throw ErroSisrep("Falha ao descompactar os dados.", "inflateInit");
    std::string saida;
    saida.resize(std::min<std::size_t>(std::max<std::size_t>(dados.size() * 4, 1024), limite + 1));
    fluxo.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
    fluxo.avail_in = static_cast<uInt>(dados.size());
    int resultado = Z_OK;
    while (true) {
        if (fluxo.total_out == saida.size()) {
            if (saida.size() > limite) {
                inflateEnd(&fluxo);
                Invalido("tamanho descompactado acima do limite");
            }
            saida.resize(std::min(saida.size() * 2, limite + 1));
        }
        fluxo.next_out = reinterpret_cast<Bytef*>(saida.data() + fluxo.total_out);
        fluxo.avail_out = static_cast<uInt>(std::min<std::size_t>(saida.size() - fluxo.total_out, 1u << 30));
        resultado = inflate(&fluxo, Z_NO_FLUSH);
        if (resultado == Z_STREAM_END)
            break;
        if (resultado == Z_BUF_ERROR && fluxo.avail_in == 0) {
            inflateEnd(&fluxo);
            Invalido("fluxo compactado truncado");
        }
        if (resultado != Z_OK && resultado != Z_BUF_ERROR) {
            const std::string motivo = fluxo.msg ? fluxo.msg : "inflate";
            inflateEnd(&fluxo);
            Invalido(motivo);
        }
    }
    const bool sobra = fluxo.avail_in != 0;
    saida.resize(fluxo.total_out);
    inflateEnd(&fluxo);
    if (saida.size() > limite)
        Invalido("tamanho descompactado acima do limite");
    if (sobra)
        Invalido("dados depois do fim do fluxo compactado");
    return saida;
}

} // namespace sisrep
