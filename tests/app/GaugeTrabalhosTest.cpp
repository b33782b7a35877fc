/*
 * Checks GaugeTrabalhos, which shows one progress bar for two jobs that can overlap. While both
 * run it shows the images job's progress. When one ends it falls back to the other's last reported
 * progress, and a late report from a job that has ended is ignored. When neither runs the bar
 * hides and resets to 0 of 1. Reported limits are clamped: a maximum below 1 becomes 1, and the
 * position is kept between 0 and the maximum.
 */
#include "app/GaugeTrabalhos.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

using Trabalho = GaugeTrabalhos::Trabalho;

// The two workers overlap: the gauge stays while either runs, and shows the other's progress once the
// first has ended.
TEST(GaugeTrabalhos, OPrimeiroAAcabarNaoEscondeOOutro) {
    GaugeTrabalhos gauge;
    EXPECT_FALSE(gauge.Visivel());
    gauge.Inicia(Trabalho::Pedidos);
    gauge.Avanca(Trabalho::Pedidos, 2, 5);
    EXPECT_TRUE(gauge.Visivel());
    EXPECT_EQ(gauge.Posicao(), 2);
    EXPECT_EQ(gauge.Maximo(), 5);

    gauge.Inicia(Trabalho::Imagens);
    gauge.Avanca(Trabalho::Imagens, 1, 10);
    // Recorded while the images are shown; it becomes visible once they end.
    gauge.Avanca(Trabalho::Pedidos, 3, 5);
    EXPECT_EQ(gauge.Posicao(), 1) << "as imagens, enquanto correm";
    EXPECT_EQ(gauge.Maximo(), 10);

    gauge.Termina(Trabalho::Imagens);
    EXPECT_TRUE(gauge.Visivel()) << "o envio ainda corre";
    EXPECT_EQ(gauge.Posicao(), 3);
    EXPECT_EQ(gauge.Maximo(), 5);

    gauge.Avanca(Trabalho::Imagens, 9, 10);
    EXPECT_EQ(gauge.Maximo(), 5) << "um aviso atrasado de quem já acabou não conta";
    gauge.Termina(Trabalho::Pedidos);
    EXPECT_FALSE(gauge.Visivel());
    EXPECT_EQ(gauge.Posicao(), 0);
    EXPECT_EQ(gauge.Maximo(), 1);
}

TEST(GaugeTrabalhos, LimitesDoQueOTrabalhadorInforma) {
    GaugeTrabalhos gauge;
    gauge.Inicia(Trabalho::Imagens);
    // Worked: a maximum of 0 becomes 1, and position 7 is held to that maximum, giving 1 of 1.
    gauge.Avanca(Trabalho::Imagens, 7, 0);
    EXPECT_EQ(gauge.Maximo(), 1);
    EXPECT_EQ(gauge.Posicao(), 1);
    // A negative position is raised to 0.
    gauge.Avanca(Trabalho::Imagens, -3, 4);
    EXPECT_EQ(gauge.Posicao(), 0);
}

} // namespace
} // namespace sisrep
