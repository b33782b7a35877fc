// libFuzzer target: the server's answer to the agenda query and to a saved visit.
#include "EntradaFuzz.h"
#include "agenda/Agenda.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* dados, std::size_t tamanho) {
    const auto entrada = sisrep::fuzz::Entrada(dados, tamanho);
    for (const char* metodo : {"BuscaCadastroAgendaNovoJSON", "RecebeAgendaJSON"})
        for (const auto& lista : sisrep::fuzz::Listas(entrada, metodo)) {
            try {
                for (const auto& agendamento : sisrep::LeAgendamentos(lista))
                    (void)agendamento.Finalizado();
            } catch (const sisrep::ErroSisrep&) {
            }
        }
    return 0;
}
