#pragma once

#include <string>

namespace sisrep {

/// @brief How long work reports to whoever shows it (a window, the command line, a test).
///
/// Workers call it from their own thread; a screen implementation marshals the calls onto the
/// UI thread. Every method has a do-nothing default so a caller overrides only what it shows.
class Progresso {
public:
    virtual ~Progresso() = default;

    /// One line of the log box.
    virtual void Log(const std::string& /*linha*/) {}
    /// The gauge: position out of maximum.
    virtual void Gauge(long long /*posicao*/, long long /*maximo*/) {}
    /// True when the user asked to stop; long loops check it between units of work.
    virtual bool Cancelado() const { return false; }
};

} // namespace sisrep
