// libFuzzer target: the postal service's SOAP answer gives an address or "Cep não localizado.", never
// a crash, whatever XML (or not XML) arrives.
#include "EntradaFuzz.h"
#include "customers/ServicoCep.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    try {
        const auto endereco = sisrep::LeRespostaConsultaCep(sisrep::fuzz::Entrada(dados, tamanho));
        if (endereco.UF.size() > 2)
            __builtin_trap(); // the fields are cut to their widths
    } catch (const sisrep::ErroSisrep&) {
    }
    return 0;
}
