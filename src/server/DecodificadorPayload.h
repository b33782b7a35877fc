#pragma once

#include "server/Base64.h"
#include "server/Compressao.h"
#include "server/LeitorTabela.h"

#include <string>
#include <string_view>

namespace sisrep {

/// @brief The decoding of one table payload as its text arrives: Base64, then inflate, then the
/// table reader, each piece going through all three at once (docs/wire-format.md).
class DecodificadorPayload {
public:
    DecodificadorPayload(std::string nome, ReceptorTabela& receptor);

    /// The next piece of the payload's Base64 text.
    void Acrescenta(std::string_view base64);
    /// The text ended: every layer must be complete; then the receptor hears the table's end.
    void Termina();

private:
    DecodificadorBase64 m_base64;
    Descompressor m_descompressor;
    LeitorTabela m_leitor;
    std::string m_bytes;
};

} // namespace sisrep
