// libFuzzer target: the reference server's reading of the agenda query's condition and order, the
// client's text that must never reach the SQL unchecked.
#include "CondicaoAgendaServidor.h"
#include "EntradaFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const auto entrada = sisrep::fuzz::Entrada(dados, tamanho);
    try {
        const auto condicao = sisrep::servidor::TraduzCondicaoAgenda(entrada, "A");
        // Every value goes into a placeholder: the SQL holds as many "?" as values.
        std::size_t marcas = 0;
        for (const char c : condicao.sql)
            marcas += c == '?';
        if (marcas != condicao.parametros.size())
            __builtin_trap();
    } catch (const sisrep::ErroSisrep&) {
    }
    try {
        (void)sisrep::servidor::TraduzOrdemAgenda(entrada, "A");
    } catch (const sisrep::ErroSisrep&) {
    }
    return 0;
}
