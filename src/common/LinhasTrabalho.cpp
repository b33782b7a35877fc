/*
 * Starts background work on threads that stay owned, and joins them once they end. Each thread
 * gets an entry in one shared list, guarded by a mutex, and marks that entry as ended when its
 * work returns. Finished entries are joined and removed on the next Inicia or Encerra. Encerra
 * raises a flag that transfers poll, then waits a bounded time on the condition variable for every
 * entry to end.
 */
#include "common/LinhasTrabalho.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <list>
#include <mutex>
#include <thread>

namespace sisrep::LinhasTrabalho {

namespace {

// `terminou` is read and written only under Registro::trava.
struct Linha {
    std::thread thread;
    bool terminou = false;
};

// Never destroyed: a worker may end while the process exits.
struct Registro {
    std::mutex trava;
    std::condition_variable terminou;
    // A list, because each thread keeps an iterator to its own entry, and erasing other entries
    // leaves that iterator valid.
    std::list<Linha> linhas;
    std::atomic<bool> encerrando{false};
};

Registro& Linhas() {
    static auto* registro = new Registro;
    return *registro;
}

// With the lock held: joins the threads that ended (their join returns at once).
void RecolheTerminadas(Registro& registro) {
    for (auto linha = registro.linhas.begin(); linha != registro.linhas.end();) {
        if (linha->terminou) {
            linha->thread.join();
            linha = registro.linhas.erase(linha);
        } else {
            ++linha;
        }
    }
}

} // namespace

void Inicia(std::function<void()> trabalho) {
    Registro& registro = Linhas();
    std::lock_guard trava(registro.trava);
    RecolheTerminadas(registro);
    // The entry exists before the thread starts, so the thread's iterator is valid from its first
    // instruction.
    const auto linha = registro.linhas.emplace(registro.linhas.end());
    // The thread marks its own entry under the lock, which this assignment holds until it is done.
    linha->thread = std::thread([&registro, linha, trabalho = std::move(trabalho)] {
        try {
            trabalho();
        } catch (const std::exception& erro) {
            std::fprintf(stderr, "sisrep: erro num trabalho em segundo plano: %s\n", erro.what());
        } catch (...) {
            std::fputs("sisrep: erro desconhecido num trabalho em segundo plano\n", stderr);
        }
        {
            // Only the flag is set here: the thread stays joinable until RecolheTerminadas joins
            // it.
            std::lock_guard fim(registro.trava);
            linha->terminou = true;
        }
        registro.terminou.notify_all();
    });
}

bool Encerrando() {
    // Relaxed order is enough: no other data are published through the flag.
    return Linhas().encerrando.load(std::memory_order_relaxed);
}

bool Encerra(std::chrono::milliseconds limite) {
    Registro& registro = Linhas();
    registro.encerrando = true;
    std::unique_lock trava(registro.trava);
    // The predicate is re-checked after each wake, so spurious wakes don't end the wait. At the
    // timeout, wait_for returns the predicate's value.
    const bool todas = registro.terminou.wait_for(trava, limite, [&registro] {
        for (const Linha& linha : registro.linhas)
            if (!linha.terminou)
                return false;
        return true;
    });
    // Workers still running stay in the list, neither joined nor detached, and a later call can
    // collect them.
    RecolheTerminadas(registro);
    registro.encerrando = false;
    return todas;
}

int Vivas() {
    Registro& registro = Linhas();
    std::lock_guard trava(registro.trava);
    int vivas = 0;
    for (const Linha& linha : registro.linhas)
        vivas += linha.terminou ? 0 : 1;
    return vivas;
}

} // namespace sisrep::LinhasTrabalho
