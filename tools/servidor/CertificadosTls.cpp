/*
 * Builds TLS material with OpenSSL: a self-signed certification authority, and server certificates
 * signed by it, each with a fresh P-256 key and a SHA-256 signature, returned as PEM text.
 * NovoCertificado fills the common fields (random serial, version, validity window, public key and
 * subject). The callers then set the issuer and the extensions, and they sign last, because the
 * signature covers every field set before it. OpenSSL objects are held in unique_ptr with their
 * free functions. Every failing step throws ErroSisrep naming that step. GravaCertificadosDemo
 * chains both generators and writes the results to files.
 */
#include "CertificadosTls.h"

#include "common/Erro.h"

#include <fmt/format.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace sisrep::servidor {

namespace {

using Chave = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificado = std::unique_ptr<X509, decltype(&X509_free)>;

// Every generation failure becomes an ErroSisrep whose text names the step that failed.
[[noreturn]] void Falha(const char* passo) {
    throw ErroSisrep(fmt::format("Falha ao gerar o certificado ({}).", passo));
}

// Turns an OpenSSL status check into an exception, so each call site stays one line.
void Exige(bool ok, const char* passo) {
    if (!ok)
        Falha(passo);
}

Chave NovaChave() {
    // EVP_EC_gen returns null on failure, which Exige turns into an error.
    Chave chave(EVP_EC_gen("P-256"), EVP_PKEY_free);
    Exige(chave != nullptr, "chave");
    return chave;
}

// The context carries the issuer and the subject, so values such as "hash" for the subject key
// identifier can be computed. X509_add_ext adds a copy, so the extension is freed before its
// result is checked.
void Extensao(X509* certificado, X509* emissor, int nid, const char* valor) {
    X509V3_CTX contexto;
    X509V3_set_ctx_nodb(&contexto);
    X509V3_set_ctx(&contexto, emissor, certificado, nullptr, nullptr, 0);
    X509_EXTENSION* extensao = X509V3_EXT_conf_nid(nullptr, &contexto, nid, valor);
    Exige(extensao != nullptr, "extensão");
    const int incluida = X509_add_ext(certificado, extensao, -1);
    X509_EXTENSION_free(extensao);
    Exige(incluida == 1, "extensão");
}

Certificado NovoCertificado(EVP_PKEY* chave, const std::string& nome, std::chrono::seconds inicio,
                            std::chrono::seconds fim) {
    Certificado certificado(X509_new(), X509_free);
    Exige(certificado != nullptr, "certificado");
    // Sixteen random bytes make a 128-bit serial number.
    unsigned char serie[16];
    Exige(RAND_bytes(serie, sizeof serie) == 1, "número de série");
    serie[0] &= 0x7f; // a positive serial number
    BIGNUM* numero = BN_bin2bn(serie, sizeof serie, nullptr);
    Exige(numero && BN_to_ASN1_INTEGER(numero, X509_get_serialNumber(certificado.get())), "número de série");
    BN_free(numero);
    // Version field value 2 means X.509 v3, which the extensions added afterwards require.
    Exige(X509_set_version(certificado.get(), 2) == 1, "versão");
    // Both bounds are offsets in seconds from the current time. A negative `inicio`, such as the
    // authority's minus one hour, puts notBefore in the past.
    Exige(X509_gmtime_adj(X509_getm_notBefore(certificado.get()), static_cast<long>(inicio.count())) !=
              nullptr,
          "validade");
    Exige(X509_gmtime_adj(X509_getm_notAfter(certificado.get()), static_cast<long>(fim.count())) != nullptr,
          "validade");
    Exige(X509_set_pubkey(certificado.get(), chave) == 1, "chave pública");
    X509_NAME* sujeito = X509_get_subject_name(certificado.get());
    // The subject has a fixed organisation and the given name as its common name.
    Exige(X509_NAME_add_entry_by_txt(sujeito, "O", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>("sisrep"), -1, -1, 0) == 1 &&
              X509_NAME_add_entry_by_txt(sujeito, "CN", MBSTRING_UTF8,
                                         reinterpret_cast<const unsigned char*>(nome.c_str()), -1, -1,
                                         0) == 1,
          "nome");
    return certificado;
}

// Writes the certificate, the key, or both into a memory BIO. Callers pass one at a time so each
// comes out as its own text. The key is written unencrypted (no cipher).
std::string Pem(X509* certificado, EVP_PKEY* chave) {
    std::unique_ptr<BIO, decltype(&BIO_free)> saida(BIO_new(BIO_s_mem()), BIO_free);
    Exige(saida != nullptr, "PEM");
    if (certificado)
        Exige(PEM_write_bio_X509(saida.get(), certificado) == 1, "PEM");
    if (chave)
        Exige(PEM_write_bio_PrivateKey(saida.get(), chave, nullptr, nullptr, 0, nullptr, nullptr) == 1,
              "PEM");
    char* dados = nullptr;
    // The memory BIO's buffer is copied into the string before the BIO is freed when `saida` goes
    // out of scope.
    const long tamanho = BIO_get_mem_data(saida.get(), &dados);
    return std::string(dados, static_cast<std::size_t>(tamanho));
}

// One reader for both PEM kinds, taking the OpenSSL read function and free function. Failure is
// labelled "autoridade" because it only ever reads the authority's pair.
template <typename T, typename Leitura, typename Liberacao>
std::unique_ptr<T, Liberacao> LePem(const std::string& texto, Leitura leitura, Liberacao liberacao) {
    std::unique_ptr<BIO, decltype(&BIO_free)> entrada(
        BIO_new_mem_buf(texto.data(), static_cast<int>(texto.size())), BIO_free);
    // A BIO that could not be created gives a null result, so both failures reach the same Exige.
    std::unique_ptr<T, Liberacao> lido(entrada ? leitura(entrada.get(), nullptr, nullptr, nullptr) : nullptr,
                                       liberacao);
    Exige(lido != nullptr, "autoridade");
    return lido;
}

// Truncates any existing file. Checking the stream after close catches failures of both the write
// and the close.
void Grava(const std::filesystem::path& caminho, const std::string& texto) {
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    arquivo << texto;
    arquivo.close();
    if (!arquivo)
        throw ErroSisrep(fmt::format("Não foi possível gravar o arquivo {}.", caminho.string()));
}

} // namespace

ParCertificado GeraAutoridade(const std::string& nome, std::chrono::seconds validade) {
    const Chave chave = NovaChave();
    // The authority's validity starts one hour before now and ends `validade` after now.
    const Certificado certificado = NovoCertificado(chave.get(), nome, -std::chrono::hours(1), validade);
    // Self-signed: the issuer is the certificate's own subject, and its extensions are built with
    // itself as issuer.
    Exige(X509_set_issuer_name(certificado.get(), X509_get_subject_name(certificado.get())) == 1, "emissor");
    Extensao(certificado.get(), certificado.get(), NID_basic_constraints, "critical,CA:TRUE");
    Extensao(certificado.get(), certificado.get(), NID_key_usage, "critical,keyCertSign,cRLSign");
    Extensao(certificado.get(), certificado.get(), NID_subject_key_identifier, "hash");
    Exige(X509_sign(certificado.get(), chave.get(), EVP_sha256()) > 0, "assinatura");
    return {Pem(certificado.get(), nullptr), Pem(nullptr, chave.get())};
}

ParCertificado GeraCertificadoServidor(const ParCertificado& autoridade,
                                       const std::vector<std::string>& nomes, std::chrono::seconds inicio,
                                       std::chrono::seconds fim) {
    if (nomes.empty())
        Falha("sem nome");
    const auto emissor = LePem<X509>(autoridade.certificado, PEM_read_bio_X509, X509_free);
    const auto chaveEmissor = LePem<EVP_PKEY>(autoridade.chave, PEM_read_bio_PrivateKey, EVP_PKEY_free);
    const Chave chave = NovaChave();
    const Certificado certificado = NovoCertificado(chave.get(), nomes.front(), inicio, fim);
    Exige(X509_set_issuer_name(certificado.get(), X509_get_subject_name(emissor.get())) == 1, "emissor");
    std::string alternativos;
    for (const auto& nome : nomes) {
        const bool ip = !nome.empty() && nome.find_first_not_of("0123456789.:") == std::string::npos;
        alternativos += (alternativos.empty() ? "" : ",") + std::string(ip ? "IP:" : "DNS:") + nome;
    }
    Extensao(certificado.get(), emissor.get(), NID_basic_constraints, "critical,CA:FALSE");
    Extensao(certificado.get(), emissor.get(), NID_key_usage, "critical,digitalSignature");
    Extensao(certificado.get(), emissor.get(), NID_ext_key_usage, "serverAuth");
    Extensao(certificado.get(), emissor.get(), NID_subject_alt_name, alternativos.c_str());
    // The server certificate is signed with the authority's key, not with its own, so it chains to
    // autoridade.pem.
    Exige(X509_sign(certificado.get(), chaveEmissor.get(), EVP_sha256()) > 0, "assinatura");
    return {Pem(certificado.get(), nullptr), Pem(nullptr, chave.get())};
}

void GravaCertificadosDemo(const std::string& pasta, const std::vector<std::string>& nomes) {
    const std::filesystem::path destino(pasta);
    std::error_code erro;
    // Folder creation errors are ignored here. If the folder is still missing, the first Grava
    // reports it.
    std::filesystem::create_directories(destino, erro);
    const ParCertificado autoridade = GeraAutoridade("Autoridade de demonstração do sisrep");
    const ParCertificado servidor = GeraCertificadoServidor(autoridade, nomes);
    Grava(destino / "autoridade.pem", autoridade.certificado);
    Grava(destino / "servidor.pem", servidor.certificado);
    Grava(destino / "servidor.chave", servidor.chave);
    // The server key file is limited to owner read and write after it is written. An error here is
    // ignored.
    std::filesystem::permissions(destino / "servidor.chave",
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                                 erro);
}

} // namespace sisrep::servidor
