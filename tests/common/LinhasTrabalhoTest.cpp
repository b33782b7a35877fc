#include "common/LinhasTrabalho.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace sisrep;
using namespace std::chrono_literals;

// The closing flag reaches a worker that waits for it, and Encerra joins it; a worker that never
// looks makes Encerra give up at its limit and say so.
TEST(LinhasTrabalho, EncerraAvisaEsperaEDesisteNoLimite) {
    std::atomic<bool> viuEncerramento{false};
    LinhasTrabalho::Inicia([&viuEncerramento] {
        while (!LinhasTrabalho::Encerrando())
            std::this_thread::sleep_for(1ms);
        viuEncerramento = true;
    });
    EXPECT_TRUE(LinhasTrabalho::Encerra(5s));
    EXPECT_TRUE(viuEncerramento);
    EXPECT_EQ(LinhasTrabalho::Vivas(), 0);
    EXPECT_FALSE(LinhasTrabalho::Encerrando());

    std::atomic<bool> solta{false};
    LinhasTrabalho::Inicia([&solta] {
        while (!solta)
            std::this_thread::sleep_for(1ms);
    });
    LinhasTrabalho::Inicia([] { throw std::runtime_error("falha do trabalho"); });
    EXPECT_FALSE(LinhasTrabalho::Encerra(50ms));
    EXPECT_EQ(LinhasTrabalho::Vivas(), 1);
    solta = true;
    EXPECT_TRUE(LinhasTrabalho::Encerra(5s));
    EXPECT_EQ(LinhasTrabalho::Vivas(), 0);
}
