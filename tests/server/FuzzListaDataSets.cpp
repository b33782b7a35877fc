// libFuzzer target: the data-set list decoder must turn any input into a list or an ErroSisrep,
// never a crash or a read out of bounds. Every layer is fed directly so that the fuzzer reaches
// the table reader without having to forge valid zlib and Base64 first.
#include "common/Erro.h"
#include "server/Compressao.h"
#include "server/FormatoTabela.h"
#include "server/TFDJSONDataSets.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    using namespace sisrep;
    const std::string_view entrada(reinterpret_cast<const char*>(dados), tamanho);
    try {
        const auto tabela = DesserializaTabela(entrada);
        for (std::size_t l = 0; l < tabela.Linhas(); ++l)
            for (std::size_t c = 0; c < tabela.Campos(); ++c)
                (void)tabela.Texto(l, c);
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
    const auto json = nlohmann::ordered_json::parse(entrada, nullptr, false);
    if (!json.is_discarded()) {
        try {
            (void)TFDJSONDataSets::DeJson(json);
        } catch (const ErroSisrep&) {
        }
    }
    return 0;
}
