#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace sisrep {

/// Standard Base64 with "=" padding; `quebraLinhas` puts CR LF after every 76 characters (never
/// after the last), the form the data-set list payloads travel in.
std::string CodificaBase64(std::string_view dados, bool quebraLinhas = false);

/// Decodes Base64, ignoring CR and LF; any other character outside the alphabet, misplaced
/// padding or a length that is not a whole number of groups is an ErroSisrep.
std::string DecodificaBase64(std::string_view texto);

/// @brief Base64 decoding of a text that arrives in pieces, with the rules of DecodificaBase64
/// across the piece boundaries.
class DecodificadorBase64 {
public:
    /// Decodes `texto`, appending the bytes to `saida`.
    void Acrescenta(std::string_view texto, std::string& saida);
    /// The text ended: a last group left incomplete is an ErroSisrep.
    void Termina() const;

private:
    std::uint32_t m_grupo = 0;
    int m_noGrupo = 0;
    int m_enchimento = 0;
};

} // namespace sisrep
