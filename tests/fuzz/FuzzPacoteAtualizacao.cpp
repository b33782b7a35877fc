// libFuzzer target: the update package and its signature as downloaded. The signature text is read
// against the package (a package that does not verify is refused); a package that verifies is then
// unpacked aside, as the update does.
#include "EntradaFuzz.h"
#include "common/Arquivos.h"
#include "common/AssinaturaPacote.h"

namespace {

const sisrep::ParChavesAssinatura& Chaves() {
    static const auto chaves = sisrep::GeraParChavesAssinatura();
    return chaves;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace sisrep;
    const auto entrada = fuzz::Entrada(dados, tamanho);
    const auto pasta = fuzz::Pasta() / "atualizacao";
    std::error_code erro;
    std::filesystem::remove_all(pasta, erro);
    const std::string pacote = fuzz::Grava(pasta, "sisrep-atualizacao.zip", entrada);
    // The input as a signature: random text never verifies.
    if (VerificaAssinaturaArquivo(pacote, std::string(entrada), Chaves().publica))
        __builtin_trap();
    // The input as a package signed by the distributor: its contents are still checked.
    const std::string assinatura = AssinaArquivo(pacote, Chaves().secreta);
    if (!VerificaAssinaturaArquivo(pacote, assinatura, Chaves().publica))
        __builtin_trap();
    std::string mensagem;
    const auto novos = pasta / "preparo" / "novos";
    if (!DescompactaZip(pacote, novos.string(), &mensagem) && mensagem.empty())
        __builtin_trap(); // a refused package always says why
    return 0;
}
