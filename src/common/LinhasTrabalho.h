#pragma once

#include <chrono>
#include <functional>

namespace sisrep::LinhasTrabalho {

// Every worker thread the screens start is owned here: started by Inicia, joined here, never
// detached. At the end the program raises the closing flag (a server call or download in flight
// stops at its next check) and waits a bounded time for what still runs.

/// Runs `trabalho` on a thread of its own. An exception that escapes it is written to standard error.
void Inicia(std::function<void()> trabalho);

/// True while Encerra runs: transfers in flight give up at their next check.
bool Encerrando();

/// Raises the closing flag, waits at most `limite` for every worker and joins them; the flag is
/// lowered again before returning. False when some worker was still running at the limit.
bool Encerra(std::chrono::milliseconds limite);

/// Workers started and not yet ended.
int Vivas();

} // namespace sisrep::LinhasTrabalho
