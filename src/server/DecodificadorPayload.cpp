/*
 * Turns base64 text arriving in pieces into table rows: each piece is decoded, inflated and fed to
 * the reader. Termina checks each stage's end in that same order.
 */
#include "server/DecodificadorPayload.h"

namespace sisrep {

DecodificadorPayload::DecodificadorPayload(std::string nome, ReceptorTabela& receptor)
    : m_leitor(std::move(nome), receptor) {}

void DecodificadorPayload::Acrescenta(std::string_view base64) {
    // The buffer is reused and cleared, so only this piece's bytes are inflated.
    m_bytes.clear();
    m_base64.Acrescenta(base64, m_bytes);
    m_descompressor.Acrescenta(m_bytes, [this](std::string_view bytes) { m_leitor.Acrescenta(bytes); });
}

void DecodificadorPayload::Termina() {
    m_base64.Termina();
    m_descompressor.Termina();
    m_leitor.Termina();
}

} // namespace sisrep
