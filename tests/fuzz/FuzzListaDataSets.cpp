// libFuzzer target: the data-set list decoder must turn any input into a list or an ErroSisrep,
// never a crash or a read out of bounds. Every layer is fed directly so that the fuzzer reaches
// the table reader without having to forge valid zlib and Base64 first, whole and in pieces (the
// first byte sets the piece size), as the answers arrive.
#include "common/Erro.h"
#include "server/CatalogoTSM.h"
#include "server/Compressao.h"
#include "server/DecodificadorPayload.h"
#include "server/FormatoTabela.h"
#include "server/LeitorResposta.h"
#include "server/LeitorTabela.h"
#include "server/TFDJSONDataSets.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

using namespace sisrep;

// Reads every value of every block, so that a wrong offset shows up under the sanitizers.
class Leitor : public ReceptorLista {
public:
    void InicioTabela(std::size_t, const Tabela&, std::size_t) override {}
    void Bloco(std::size_t, Tabela&& bloco, std::size_t) override {
        for (std::size_t l = 0; l < bloco.Linhas(); ++l)
            for (std::size_t c = 0; c < bloco.Campos(); ++c)
                (void)bloco.Texto(l, c);
    }
    void FimTabela(std::size_t) override {}
};

template <typename Funcao> void EmPedacos(std::string_view entrada, std::size_t pedaco, Funcao&& acrescenta) {
    for (std::size_t i = 0; i < entrada.size(); i += pedaco)
        acrescenta(entrada.substr(i, pedaco));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const std::string_view entrada(reinterpret_cast<const char*>(dados), tamanho);
    const std::size_t pedaco = tamanho > 0 ? 1 + dados[0] % 64 : 1;
    try {
        const auto tabela = DesserializaTabela(entrada);
        for (std::size_t l = 0; l < tabela.Linhas(); ++l)
            for (std::size_t c = 0; c < tabela.Campos(); ++c)
                (void)tabela.Texto(l, c);
    } catch (const ErroSisrep&) {
    }
    try {
        ColetorTabela coletor;
        LeitorTabela leitor("T", coletor);
        EmPedacos(entrada, pedaco, [&](std::string_view parte) { leitor.Acrescenta(parte); });
        leitor.Termina();
    } catch (const ErroSisrep&) {
    }
    try {
        (void)DesserializaTabela(Descomprime(entrada, std::size_t{1} << 24));
    } catch (const ErroSisrep&) {
    }
    try {
        TFDJSONDataSets lista;
        lista.AdicionaPayload("T", entrada);
    } catch (const ErroSisrep&) {
    }
    try {
        ColetorTabela coletor;
        DecodificadorPayload decodificador("T", coletor);
        EmPedacos(entrada, pedaco, [&](std::string_view parte) { decodificador.Acrescenta(parte); });
        decodificador.Termina();
    } catch (const ErroSisrep&) {
    }
    const auto json = nlohmann::ordered_json::parse(entrada, nullptr, false);
    if (!json.is_discarded()) {
        try {
            (void)TFDJSONDataSets::DeJson(json);
        } catch (const ErroSisrep&) {
        }
    }
    // The whole answer of a call, whole and in pieces, the list kept and the list streamed.
    const MetodoServidor& produtos = *ProcuraMetodoTSM("AtualizaProdutoJSON");
    try {
        LeitorResposta leitor(produtos);
        leitor.Acrescenta(entrada);
        (void)leitor.Termina();
    } catch (const ErroSisrep&) {
    }
    try {
        Leitor receptor;
        LeitorResposta leitor(produtos, &receptor);
        EmPedacos(entrada, pedaco, [&](std::string_view parte) { leitor.Acrescenta(parte); });
        (void)leitor.Termina();
    } catch (const ErroSisrep&) {
    }
    return 0;
}
