/*
 * Creates and uses the signing keys for update packages. GravaParChaves writes a new pair as two
 * files, and AssinaPacote signs a package file with a stored secret key and writes the signature
 * beside it. Both write through GravaTexto, which uses POSIX open so the permissions are fixed
 * when the file is created.
 */
#include "ChavesAtualizacao.h"

#include "common/AssinaturaPacote.h"
#include "common/Erro.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace sisrep::servidor {

namespace {

/// Creates `caminho` with `permissoes` and writes `texto`; `exclusivo` refuses an existing file.
void GravaTexto(const std::string& caminho, const std::string& texto, mode_t permissoes, bool exclusivo) {
    // O_EXCL makes creation fail if the file already exists. Otherwise an existing file is
    // truncated. The permissions apply only when the file is created.
    const int fd =
        ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (exclusivo ? O_EXCL : O_TRUNC), permissoes);
    if (fd < 0)
        throw ErroSisrep("Não foi possível criar o arquivo " + caminho + ".", std::strerror(errno));
    const std::string linha = texto + "\n";
    // A single write call; a short write counts as a failure, and the close result is checked too.
    const bool gravou = ::write(fd, linha.data(), linha.size()) == static_cast<ssize_t>(linha.size());
    const bool fechou = ::close(fd) == 0;
    if (!gravou || !fechou)
        throw ErroSisrep("Não foi possível gravar o arquivo " + caminho + ".");
}

} // namespace

std::string GravaParChaves(const std::string& prefixo) {
    const std::string secreta = prefixo + ".chave";
    // Checked before generating, and enforced again by O_EXCL when the file is created.
    if (std::filesystem::exists(secreta))
        throw ErroSisrep("A chave " + secreta +
                         " já existe: as instalações confiam nela. Apague-a antes, se "
                         "for mesmo para trocar de chave.");
    const ParChavesAssinatura par = GeraParChavesAssinatura();
    // The secret key is written first. If that fails, no .pub file is left behind.
    GravaTexto(secreta, par.secreta, 0600, true);
    GravaTexto(prefixo + ".pub", par.publica, 0644, false);
    return par.publica;
}

std::string AssinaPacote(const std::string& pacote, const std::string& arquivoChave) {
    std::ifstream entrada(arquivoChave);
    if (!entrada)
        throw ErroSisrep("Não foi possível ler a chave " + arquivoChave + ".");
    // The whole key file is read as text, including the newline GravaTexto appended, and handed to
    // AssinaArquivo.
    const std::string chave((std::istreambuf_iterator<char>(entrada)), std::istreambuf_iterator<char>());
    const std::string assinatura = pacote + ".sig";
    GravaTexto(assinatura, AssinaArquivo(pacote, chave), 0644, false);
    return assinatura;
}

} // namespace sisrep::servidor
