/*
 * Checks Momento and the clock helpers. LeMomento accepts "YYYY-MM-DD" with an optional time and
 * refuses impossible or differently shaped dates. SomaDias crosses month, year and leap-day
 * boundaries. RelogioFixo replaces Agora for a scope while still advancing, and gives back the
 * previous clock. MomentoParaExibir drops the milliseconds from Brazilian-order stamps.
 */
#include "common/Relogio.h"

#include <gtest/gtest.h>

#include <thread>

namespace sisrep {
namespace {

TEST(Relogio, LeMomentoAceitaSoMomentosValidos) {
    struct Caso {
        const char* texto;
        const char* iso; // "" when refused
    };
    // 2028 is a leap year and 2027 is not. Hour 24, minute 60, a "T" separator, day-first order
    // and a one-digit fraction are all refused.
    for (const auto& caso :
         {Caso{"2028-02-29", "2028-02-29 00:00:00.000"}, Caso{"2028-02-29 00:20", "2028-02-29 00:20:00.000"},
          Caso{"2026-12-31 23:59:59.999", "2026-12-31 23:59:59.999"}, Caso{"2027-02-29", ""},
          Caso{"2026-12-31 24:00", ""}, Caso{"2026-13-01", ""}, Caso{"2026-12-31 23:60", ""},
          Caso{"2026-12-31T10:00", ""}, Caso{"31/12/2026", ""}, Caso{"2026-12-31 10:00:00.5", ""},
          Caso{"", ""}}) {
        const auto momento = LeMomento(caso.texto);
        EXPECT_EQ(momento ? momento->Iso() : "", caso.iso) << caso.texto;
    }
}

TEST(Relogio, SomaDiasAtravessaMesesAnosEDiaBissexto) {
    const auto momento = [](const char* texto) { return LeMomento(texto).value(); };
    EXPECT_EQ(momento("2026-12-31 23:50:00").SomaDias(1).Iso(), "2027-01-01 23:50:00.000");
    EXPECT_EQ(momento("2028-03-01 00:20:00").SomaDias(-1).Data(), "29/02/2028");
    EXPECT_EQ(momento("2027-03-01 00:20:00").SomaDias(-1).Data(), "28/02/2027");
    EXPECT_EQ(momento("2026-01-31 07:30:00").SomaDias(-365).Brasil(), "31/01/2025 07:30:00.000");
    // A moment just before 1970 survives the round trip through milliseconds, so negative counts
    // are handled.
    EXPECT_EQ(Momento::DeMilissegundos(momento("1969-12-31 23:59:59.999").Milissegundos()).Iso(),
              "1969-12-31 23:59:59.999");
}

TEST(Relogio, RelogioFixoAndaComOTempoEDevolveOAnterior) {
    const auto antes = Agora();
    {
        // These are nested fixed clocks: the inner one wins while it lives, and its end gives back
        // the outer one, not the real time.
        RelogioFixo externo("2026-12-31 23:59:59.990");
        {
            RelogioFixo interno("2028-02-29 00:20:00");
            EXPECT_EQ(DataHoje(), "29/02/2028");
        }
        const auto inicio = Agora();
        EXPECT_GE(inicio.Iso(), "2026-12-31 23:59:59.990");
        // The start is 10 ms before the turn of the year, so a 20 ms sleep is enough to carry
        // Agora into 2027.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The fixed clock still advances: the year turns over.
        EXPECT_EQ(Agora().ano, 2027);
    }
    // Once both scopes end the real clock is back, so it reads no earlier than before.
    EXPECT_GE(Agora(), antes);
}

TEST(Relogio, MomentoParaExibirSemMilesimos) {
    const std::pair<const char*, const char*> casos[] = {
        {"29/02/2028 10:05:07.123", "29/02/2028 10:05:07"},
        {"29/02/2028 10:05:07", "29/02/2028 10:05:07"},
        {"29/02/2028", "29/02/2028"},
        {"", ""},
        {"29/02/2028 10:05:07.", "29/02/2028 10:05:07."},
        {"29/02/2028 10:05:07.12a", "29/02/2028 10:05:07.12a"},
        {"2028-02-29 10:05:07.123", "2028-02-29 10:05:07.123"},
    };
    // Only the dd/mm/yyyy stamp with three digits after the dot loses them. A bare dot, a
    // non-digit fraction and ISO order all come back unchanged.
    for (const auto& [carimbo, esperado] : casos)
        EXPECT_EQ(MomentoParaExibir(carimbo), esperado) << carimbo;
}

} // namespace
} // namespace sisrep
