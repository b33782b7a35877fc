/*
 * Tracks the progress of both workers in one gauge, and pictures take precedence while they run.
 */
#include "app/GaugeTrabalhos.h"

#include <algorithm>

namespace sisrep {

void GaugeTrabalhos::Inicia(Trabalho trabalho) {
    De(trabalho) = Estado{true, 0, 1};
}

void GaugeTrabalhos::Avanca(Trabalho trabalho, long long posicao, long long maximo) {
    Estado& estado = De(trabalho);
    // Reports that arrive after Termina are ignored, so a finished job cannot show the gauge
    // again.
    if (!estado.rodando)
        return; // a late report of a worker already ended
    // Example: Avanca(Pedidos, 12, 0) gives maximo 1 and posicao 1; a negative position becomes 0.
    estado.maximo = std::max(1LL, maximo);
    estado.posicao = std::clamp(posicao, 0LL, estado.maximo);
}

void GaugeTrabalhos::Termina(Trabalho trabalho) {
    De(trabalho) = Estado{};
}

const GaugeTrabalhos::Estado* GaugeTrabalhos::Atual() const {
    if (m_imagens.rodando)
        return &m_imagens;
    if (m_pedidos.rodando)
        return &m_pedidos;
    return nullptr;
}

long long GaugeTrabalhos::Posicao() const {
    const Estado* atual = Atual();
    return atual ? atual->posicao : 0;
}

long long GaugeTrabalhos::Maximo() const {
    const Estado* atual = Atual();
    return atual ? atual->maximo : 1;
}

} // namespace sisrep
