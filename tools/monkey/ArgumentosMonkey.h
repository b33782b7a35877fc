#pragma once

#include <chrono>
#include <cstdint>

namespace sisrep::monkey {

inline constexpr const char* kUsoMonkey = "Uso: sisrep-monkey [--segundos N] [--semente S]\n";

/// @brief How long the input goes on and the seed of every random choice.
struct ArgumentosMonkey {
    std::chrono::seconds duracao{60};
    std::uint64_t semente = 0;
};

/// Reads `--segundos N` (default 60) and `--semente S` (default: the current time in seconds).
/// Throws std::invalid_argument with the reason.
ArgumentosMonkey LeArgumentos(int argc, char** argv);

} // namespace sisrep::monkey
