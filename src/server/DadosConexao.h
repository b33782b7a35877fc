#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The reference server's port and account when nothing else is configured (the demo).
inline constexpr int kPortaPadraoServidor = 53160;
inline constexpr std::string_view kUsuarioPadraoServidor = "sisrep";
inline constexpr std::string_view kSenhaPadraoServidor = "sisrep";

/// @brief The server endpoints A and B, the account and its password, each in the cipher's
/// hexadecimal form (they are deciphered only when a connection is made). A host given as
/// "https://name" is reached over TLS.
struct DadosConexao {
    std::string hostA;
    std::string portaA;
    std::string hostB;
    std::string portaB;
    std::string usuario;
    std::string senha;
    /// In clear, not stored in the file: the program folder's certificados.pem, whose authorities
    /// are trusted besides the system's for an https host (empty: the system's only).
    std::string certificados;
};

/// The demo's connection data: 127.0.0.1 and the reference server's port and account, as A and B.
DadosConexao DadosConexaoPadrao();

/// Reads `<pasta>Conexao.ini`; without the file, DadosConexaoPadrao. Without endpoint B, B is A.
/// `certificados` is `<pasta>certificados.pem`. A file that cannot be read or misses a value is an
/// ErroSisrep.
DadosConexao LeDadosConexao(const std::string& pasta);

/// Writes `<pasta>Conexao.ini` (the values are already enciphered).
void GravaDadosConexao(const std::string& pasta, const DadosConexao& dados);

} // namespace sisrep
