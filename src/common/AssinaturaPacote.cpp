/*
 * Signs and verifies files with libsodium's multi-part Ed25519 API, with keys and signatures
 * carried as hexadecimal text. Each public function first starts the library, then turns the
 * hexadecimal into bytes through Binario, which demands the exact length of a key or signature.
 * The file is then streamed through LeArquivo into one crypto_sign_state, which is finished either
 * by creating or by verifying the signature. Binary copies of the secret key are wiped after use.
 */
#include "common/AssinaturaPacote.h"

#include "common/Erro.h"

#include <sodium.h>

#include <array>
#include <fstream>
#include <optional>
#include <vector>

namespace sisrep {

namespace {

void IniciaSodium() {
    // sodium_init returns 1 when the library was already started, so calling this before every
    // operation does no harm; only a negative result is a failure.
    if (sodium_init() < 0)
        throw ErroSisrep("Não foi possível iniciar a biblioteca de criptografia.");
}

std::string Hexadecimal(const unsigned char* dados, std::size_t tamanho) {
    // sodium_bin2hex writes a terminating NUL, so the buffer holds one byte more than the digits,
    // and that byte is dropped afterwards.
    std::string texto(tamanho * 2 + 1, '\0');
    sodium_bin2hex(texto.data(), texto.size(), dados, tamanho);
    texto.pop_back();
    return texto;
}

/// The bytes of `texto` in hexadecimal, blanks around it ignored; empty when it is not exactly
/// `tamanho` bytes.
std::optional<std::vector<unsigned char>> Binario(const std::string& texto, std::size_t tamanho) {
    const auto inicio = texto.find_first_not_of(" \t\r\n");
    const auto fim = texto.find_last_not_of(" \t\r\n");
    // A text of blanks only has no first non-blank character, so it is rejected here before substr
    // would run on npos.
    if (inicio == std::string::npos)
        return std::nullopt;
    const std::string hexadecimal = texto.substr(inicio, fim - inicio + 1);
    std::vector<unsigned char> bytes(tamanho);
    std::size_t lidos = 0;
    const char* final = nullptr;
    // No separators are ignored, so the digits must be contiguous, must fill exactly `tamanho`
    // bytes and must be consumed to the last character: 63 digits for a 32-byte key, or trailing
    // junk, fails.
    if (sodium_hex2bin(bytes.data(), bytes.size(), hexadecimal.data(), hexadecimal.size(), nullptr, &lidos,
                       &final) != 0 ||
        lidos != tamanho || final != hexadecimal.data() + hexadecimal.size())
        return std::nullopt;
    return bytes;
}

/// Feeds the file to the multi-part state in blocks; false when it cannot be read.
bool LeArquivo(const std::string& arquivo, crypto_sign_state& estado) {
    std::ifstream entrada(arquivo, std::ios::binary);
    if (!entrada)
        return false;
    std::array<char, 64 * 1024> bloco;
    // The last read is short and sets eof and fail, but gcount still reports its bytes, so the
    // tail of the file is fed too.
    while (entrada) {
        entrada.read(bloco.data(), bloco.size());
        const auto lidos = entrada.gcount();
        if (lidos > 0)
            crypto_sign_update(&estado, reinterpret_cast<const unsigned char*>(bloco.data()),
                               static_cast<unsigned long long>(lidos));
    }
    // The loop ends on any failed read; only reaching end of file counts as success, while a read
    // error does not.
    return entrada.eof();
}

} // namespace

ParChavesAssinatura GeraParChavesAssinatura() {
    IniciaSodium();
    std::array<unsigned char, crypto_sign_PUBLICKEYBYTES> publica;
    std::array<unsigned char, crypto_sign_SECRETKEYBYTES> secreta;
    crypto_sign_keypair(publica.data(), secreta.data());
    ParChavesAssinatura par{Hexadecimal(publica.data(), publica.size()),
                            Hexadecimal(secreta.data(), secreta.size())};
    // Only the hexadecimal copy in the pair leaves; the binary secret key on the stack is wiped.
    sodium_memzero(secreta.data(), secreta.size());
    return par;
}

std::string AssinaArquivo(const std::string& arquivo, const std::string& chaveSecreta) {
    IniciaSodium();
    auto secreta = Binario(chaveSecreta, crypto_sign_SECRETKEYBYTES);
    if (!secreta)
        throw ErroSisrep("A chave secreta de assinatura é inválida.");
    crypto_sign_state estado;
    crypto_sign_init(&estado);
    if (!LeArquivo(arquivo, estado))
        throw ErroSisrep("Não foi possível ler o arquivo " + arquivo + ".");
    std::array<unsigned char, crypto_sign_BYTES> assinatura;
    crypto_sign_final_create(&estado, assinatura.data(), nullptr, secreta->data());
    sodium_memzero(secreta->data(), secreta->size());
    return Hexadecimal(assinatura.data(), assinatura.size());
}

bool VerificaAssinaturaArquivo(const std::string& arquivo, const std::string& assinatura,
                               const std::string& chavePublica) {
    IniciaSodium();
    auto publica = Binario(chavePublica, crypto_sign_PUBLICKEYBYTES);
    auto bytes = Binario(assinatura, crypto_sign_BYTES);
    // A malformed key or signature gives a plain false, like a wrong signature, and never an
    // exception.
    if (!publica || !bytes)
        return false;
    crypto_sign_state estado;
    crypto_sign_init(&estado);
    if (!LeArquivo(arquivo, estado))
        return false;
    return crypto_sign_final_verify(&estado, bytes->data(), publica->data()) == 0;
}

bool ChavePublicaValida(const std::string& chave) {
    return Binario(chave, crypto_sign_PUBLICKEYBYTES).has_value();
}

} // namespace sisrep
