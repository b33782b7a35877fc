// libFuzzer target: the flyer template (our small XML format) is read or refused with
// "Modelo de folder inválido: ...", never a crash.
#include "EntradaFuzz.h"
#include "reports/ModeloFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    try {
        auto modelo = sisrep::LeModeloFolder(
            QByteArray(reinterpret_cast<const char*>(dados), static_cast<int>(tamanho)));
        for (const auto& banda : {modelo.cabecalho, modelo.rodape, modelo.cartao})
            for (const auto& elemento : banda.elementos)
                (void)modelo.Satisfaz(elemento.condicao);
        for (const auto& [variavel, valor] : modelo.variaveis)
            modelo.DefineVariavel(variavel, "'" + valor + "'");
    } catch (const sisrep::ErroSisrep&) {
    }
    return 0;
}
