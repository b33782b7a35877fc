// libFuzzer target: a picture or advertising package as downloaded: unpacked into a folder of its
// own or refused with a reason, never written outside it; the advertising areas of what it held read.
#include "EntradaFuzz.h"
#include "common/Arquivos.h"
#include "products/Propaganda.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace sisrep;
    const auto pasta = fuzz::Pasta() / "imagens";
    std::error_code erro;
    std::filesystem::remove_all(pasta, erro);
    std::filesystem::create_directories(pasta);
    const std::string pacote = fuzz::Grava(fuzz::Pasta(), "pacote.zip", fuzz::Entrada(dados, tamanho));
    const auto destino = pasta / "Imagens";
    std::string mensagem;
    if (DescompactaZip(pacote, destino.string(), &mensagem)) {
        for (const auto& quadro : QuadrosPropaganda(destino.string() + "/", ".jpg"))
            (void)LeLinksPropaganda(quadro.links);
    } else if (mensagem.empty()) {
        __builtin_trap(); // a refused package always says why
    }
    // Nothing may land beside the destination folder.
    for (const auto& item : std::filesystem::directory_iterator(pasta))
        if (item.path() != destino)
            __builtin_trap();
    return 0;
}
