#pragma once

#include "common/Progresso.h"

#include <cstdio>
#include <string>

namespace sisrep::cli {

/// Every log line of a long command on standard output as it comes; the gauge is not shown.
class ProgressoTerminal : public Progresso {
public:
    void Log(const std::string& linha) override {
        std::fputs((linha + "\n").c_str(), stdout);
        std::fflush(stdout);
    }
};

} // namespace sisrep::cli
