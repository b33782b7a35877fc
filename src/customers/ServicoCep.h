#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace sisrep {

/// The fixed path of the postal web service on its host.
inline constexpr std::string_view kCaminhoServicoCep = "/SigepMasterJPA/AtendeClienteService/AtendeCliente";
/// The demo's service: the reference server's own address and namespace.
inline constexpr std::string_view kEnderecoCepPadrao = "http://127.0.0.1:53160";
inline constexpr std::string_view kEspacoNomesCepPadrao = "urn:sisrep:servico-cep";
/// The message of every failed look-up.
inline constexpr std::string_view kCepNaoLocalizado = "Cep não localizado.";
/// An answer longer than this is not an address: the exchange is cut short.
inline constexpr std::size_t kMaximoRespostaCep = 256 * 1024;

/// @brief Where the postal service answers: its host ("https://host[:port]"; a host without a scheme
/// is reached over https), its XML namespace and how long a look-up may take.
struct ConfiguracaoCep {
    std::string Endereco{kEnderecoCepPadrao};
    std::string EspacoNomes{kEspacoNomesCepPadrao};
    std::chrono::milliseconds Conexao{5000};
    std::chrono::milliseconds Limite{15000};
};

/// The address of the service as the look-ups will reach it ("https://host[:port]" or
/// "http://host[:port]"). An address with its scheme is kept as given (https or http only); for one
/// without, the host is asked: https when it completes a TLS handshake, http when it takes only a
/// plain connection. ErroSisrep, naming both forms, when it answers neither way within `limite`.
std::string EnderecoServicoCep(const std::string& host, std::chrono::milliseconds limite);

/// `texto` cut to at most `largura` characters at the end of a word, so that an address is never cut
/// mid-word ("... ATE O V"); a single word longer than `largura` is cut at the width.
std::string CortaNaPalavra(const std::string& texto, std::size_t largura);

/// `<pasta>ServicoCep.ini` (host and namespace enciphered); without the file, the demo's service.
/// A file that cannot be read or misses a value is an ErroSisrep.
ConfiguracaoCep LeConfiguracaoCep(const std::string& pasta);
/// Writes `<pasta>ServicoCep.ini` with the host and namespace enciphered.
void GravaConfiguracaoCep(const std::string& pasta, const ConfiguracaoCep& configuracao);

/// @brief The four parts of an address the program takes from the service.
struct EnderecoCep {
    std::string Endereco;
    std::string Bairro;
    std::string Cidade;
    std::string UF;
};

/// The SOAP request of `consultaCEP` (document/literal) for the 8 digits of `cep`.
std::string EnvelopeConsultaCep(std::string_view cep, std::string_view espacoNomes);

/// Reads the service's answer: the `end`, `bairro`, `cidade` and `uf` of its `return`, in plain 7-bit
/// text and cut at a word's end to the fields' widths (55, 20, 30, 2). A fault, an empty answer, text that is
/// not XML, a document with a DOCTYPE or entity declaration, or an answer without an address is an ErroSisrep
/// "Cep não localizado." with the reason as detail.
EnderecoCep LeRespostaConsultaCep(std::string_view resposta);

/// The look-up of `cep` ("#####-###" or 8 digits) at the configured service, bounded in time and in
/// the size of the answer. Any failure is an ErroSisrep "Cep não localizado." with the reason as
/// detail.
EnderecoCep ConsultaCep(const ConfiguracaoCep& configuracao, std::string_view cep);

} // namespace sisrep
