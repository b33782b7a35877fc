/*
 * Sets up and explains TLS for libcurl transfers. ConfiguraTls fixes the minimum version, the peer
 * and host checks, and https-only redirects. When the program folder's authorities file exists, it
 * also registers AcrescentaAutoridades, which libcurl calls with the OpenSSL context during the
 * handshake. A failure of that callback, or of verification, later reaches MotivoFalhaTls, which
 * turns the CURLcode and OpenSSL's verify result into a Portuguese reason, while EnderecoSeguro
 * and ServidorDoEndereco only look at the address text.
 */
#include "common/ConexaoSegura.h"

#include <fmt/format.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509_vfy.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace sisrep {

namespace {

// libcurl has loaded the system's authorities into the context's store; the program folder's are
// added to them. An unreadable file fails the handshake rather than being skipped in silence.
CURLcode AcrescentaAutoridades(CURL*, void* contexto, void* arquivo) {
    const auto& caminho = *static_cast<const std::string*>(arquivo);
    X509_STORE* autoridades = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(contexto));
    // A context with no certificate store counts as a failed read.
    const bool lido = autoridades && X509_STORE_load_file(autoridades, caminho.c_str()) == 1;
    // A failed load leaves entries in OpenSSL's error queue; clearing it keeps them from being
    // reported by a later, unrelated OpenSSL call.
    ERR_clear_error();
    // CURLE_SSL_CACERT_BADFILE aborts the handshake, and it is the code MotivoFalhaTls reports as
    // an unreadable authorities file.
    return lido ? CURLE_OK : CURLE_SSL_CACERT_BADFILE;
}

} // namespace

bool EnderecoSeguro(std::string_view endereco) {
    constexpr std::string_view kPrefixo = "https://";
    return endereco.size() >= kPrefixo.size() &&
           std::equal(kPrefixo.begin(), kPrefixo.end(), endereco.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

std::string_view ServidorDoEndereco(std::string_view endereco) {
    if (const auto esquema = endereco.find("://"); esquema != std::string_view::npos)
        endereco.remove_prefix(esquema + 3);
    return endereco.substr(0, endereco.find_first_of("/?#"));
}

void ConfiguraTls(CURL* curl, const std::string& autoridades) {
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes libcurl check that the certificate names the host.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    std::error_code erro;
    // An error from exists counts as the file being absent, and then only the system's authorities
    // are used.
    if (!autoridades.empty() && std::filesystem::exists(autoridades, erro)) {
        // The path is read during the handshake: `autoridades` outlives the transfer (the caller's).
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, AcrescentaAutoridades);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &autoridades);
    }
}

std::string MotivoFalhaTls(CURLcode codigo, CURL* curl, std::string_view host,
                           const std::string& autoridades) {
    switch (codigo) {
    case CURLE_PEER_FAILED_VERIFICATION: {
        long verificacao = X509_V_OK;
        // This is OpenSSL's verify result for the chain, which says why trust failed when the
        // chain, not the name check, was refused.
        curl_easy_getinfo(curl, CURLINFO_SSL_VERIFYRESULT, &verificacao);
        switch (verificacao) {
        case X509_V_ERR_CERT_HAS_EXPIRED:
            return fmt::format("o certificado do servidor {} está vencido", host);
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return fmt::format(
                "o certificado do servidor {} ainda não é válido (confira a data do computador)", host);
        // The chain was trusted and libcurl's own check of the name refused it: it leaves no code, or
        // the unspecified one.
        case X509_V_OK:
        case X509_V_ERR_UNSPECIFIED:
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return fmt::format("o certificado apresentado não pertence ao servidor {}", host);
        // Every other verify code, an unknown or self-signed issuer among them, is reported as an
        // untrusted authority, and the message points to the file where a distributor's authority
        // goes.
        default:
            return fmt::format("o certificado do servidor {} não foi emitido por uma autoridade confiável "
                               "(a autoridade da distribuidora vai no arquivo {} da pasta do sistema)",
                               host, kArquivoAutoridades);
        }
    }
    case CURLE_SSL_CACERT_BADFILE:
        return fmt::format("não foi possível ler as autoridades certificadoras do arquivo {}", autoridades);
    case CURLE_SSL_CONNECT_ERROR:
        return fmt::format("o servidor {} recusou a conexão segura (TLS 1.2 ou mais recente)", host);
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_ENGINE_NOTFOUND:
    case CURLE_SSL_ENGINE_SETFAILED:
    case CURLE_SSL_ENGINE_INITFAILED:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return fmt::format("falha na conexão segura com o servidor {} ({})", host,
                           curl_easy_strerror(codigo));
    // An empty reason tells the caller that the failure is not a TLS one, so its own message
    // applies.
    default:
        return {};
    }
}

} // namespace sisrep
