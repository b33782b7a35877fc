/*
 * Writes a Tabela in the binary layout that LeitorTabela reads. Reading one back feeds a whole
 * buffer to LeitorTabela, with a ColetorTabela as its receptor.
 */
#include "server/FormatoTabela.h"

#include "common/Erro.h"
#include "server/LeitorTabela.h"

#include <fmt/format.h>

#include <bit>
#include <cstdint>

namespace sisrep {

namespace {

// Writes low byte first: 0x0102 with 2 bytes gives 0x02, then 0x01. Bytes above `bytes` are not
// written.
void PoeInteiro(std::string& saida, std::uint64_t valor, int bytes) {
    for (int i = 0; i < bytes; ++i)
        saida += static_cast<char>((valor >> (8 * i)) & 0xFF);
}

} // namespace

std::string SerializaTabela(const Tabela& tabela) {
    const std::size_t campos = tabela.Campos();
    if (campos > formato::kMaximoCampos)
        throw ErroSisrep(fmt::format("Tabela {} com campos demais.", tabela.Nome()));
    // Header: the signature, one version byte and the field count in 4 bytes. Each field then
    // gives a 2-byte name length, the name, a 1-byte type and a 4-byte size. The limits checked
    // here keep the count and the name length within those widths.
    std::string saida(formato::kAssinatura);
    saida += static_cast<char>(formato::kVersao);
    PoeInteiro(saida, campos, 4);
    for (std::size_t c = 0; c < campos; ++c) {
        const auto& campo = tabela.Campo(c);
        if (campo.nome.empty() || campo.nome.size() > formato::kMaximoNome)
            throw ErroSisrep(fmt::format("Nome de campo inválido na tabela {}.", tabela.Nome()));
        PoeInteiro(saida, campo.nome.size(), 2);
        saida += campo.nome;
        saida += static_cast<char>(campo.tipo);
        PoeInteiro(saida, campo.tamanho, 4);
    }
    const std::size_t linhas = tabela.Linhas();
    if (linhas > 0xFFFFFFFFu)
        throw ErroSisrep(fmt::format("Tabela {} com registros demais.", tabela.Nome()));
    PoeInteiro(saida, linhas, 4);
    // Each row opens with a null bitmap of one bit per field. For example, 10 fields take 2 bytes,
    // and a null field 9 sets bit 1 of the second byte.
    const std::size_t bytesMapa = (campos + 7) / 8;
    std::string mapa;
    for (std::size_t l = 0; l < linhas; ++l) {
        mapa.assign(bytesMapa, '\0');
        for (std::size_t c = 0; c < campos; ++c)
            if (tabela.Nulo(l, c))
                mapa[c / 8] = static_cast<char>(mapa[c / 8] | (1 << (c % 8)));
        saida += mapa;
        for (std::size_t c = 0; c < campos; ++c) {
            if (tabela.Nulo(l, c))
                continue;
            const auto tipo = tabela.Campo(c).tipo;
            // After the bitmap, only the non-null fields follow, in field order. A text carries a
            // 4-byte length, a real its 8 IEEE bytes, a Boolean one byte (0 or 1), and every other
            // type an 8-byte integer, with negatives as two's complement bits.
            if (TipoGuardadoComoTexto(tipo)) {
                const auto texto = tabela.TextoVista(l, c);
                if (texto.size() > 0xFFFFFFFFu)
                    throw ErroSisrep(fmt::format("Valor grande demais no campo {}.", tabela.Campo(c).nome));
                PoeInteiro(saida, texto.size(), 4);
                saida += texto;
            } else if (tipo == TipoCampo::Real) {
                PoeInteiro(saida, std::bit_cast<std::uint64_t>(tabela.Real(l, c)), 8);
            } else if (tipo == TipoCampo::Booleano) {
                saida += static_cast<char>(tabela.Inteiro(l, c) != 0 ? 1 : 0);
            } else {
                PoeInteiro(saida, static_cast<std::uint64_t>(tabela.Inteiro(l, c)), 8);
            }
        }
    }
    return saida;
}

Tabela DesserializaTabela(std::string_view dados, std::string nome) {
    ColetorTabela coletor;
    LeitorTabela leitor(std::move(nome), coletor);
    // The whole buffer goes in as one piece. Termina follows, so the reader handles the end of the
    // data before the collected table is taken.
    leitor.Acrescenta(dados);
    leitor.Termina();
    return std::move(coletor.Recebida());
}

} // namespace sisrep
