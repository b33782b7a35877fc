#pragma once

#include "common/Progresso.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace sisrep::ui {

/// @brief Background work where only the latest request counts: a search asked again (another Enter,
/// a changed filter) before the last one ended. `Inicia` raises the cancel flag of the run before it,
/// and whatever an outdated run still hands over is dropped on the UI thread by its generation number.
///
/// Nothing ever waits for a run: a cancelled one ends by itself on its own thread (its queries stop at
/// the next check, see database/InterrupcaoConsulta.h), so a keystroke or closing the screen never
/// blocks. Owned and called on the UI thread (a member of the screen); its destructor cancels. At exit
/// the application waits a little for the runs still ending, so none outlives it.
class TrabalhoMaisRecente {
public:
    /// What a run gets: its cancel flag and the way to hand its results to the UI thread.
    class Execucao : public Progresso {
    public:
        /// Raised by the next Inicia, by Cancela and by the owner's destructor.
        bool Cancelado() const override { return m_cancelado.load(std::memory_order_relaxed); }
        /// Runs `naUi` on the UI thread, after what was handed before, unless this run is outdated
        /// by then.
        void Entrega(std::function<void()> naUi);

    private:
        friend class TrabalhoMaisRecente;
        struct Dono;
        Execucao(std::shared_ptr<Dono> dono, std::uint64_t geracao)
            : m_dono(std::move(dono)), m_geracao(geracao) {}

        std::shared_ptr<Dono> m_dono;
        std::uint64_t m_geracao;
        std::atomic<bool> m_cancelado{false};
    };

    TrabalhoMaisRecente();
    ~TrabalhoMaisRecente();
    TrabalhoMaisRecente(const TrabalhoMaisRecente&) = delete;
    TrabalhoMaisRecente& operator=(const TrabalhoMaisRecente&) = delete;

    /// Starts `trabalho` on a thread of its own and cancels the run before it. The text of an exception
    /// that escapes `trabalho` goes to `aoErro` on the UI thread, if the run is still the latest.
    void Inicia(std::function<void(Execucao&)> trabalho, std::function<void(const std::string&)> aoErro);
    /// Cancels the current run: nothing it hands over from now on is delivered.
    void Cancela();
    /// A run was started and has neither ended nor been cancelled (as the UI thread sees it: true
    /// until everything the run handed over has been delivered).
    bool Rodando() const;
    /// Runs of every TrabalhoMaisRecente whose thread has not ended yet, cancelled ones included.
    static int RunsVivas();

private:
    std::shared_ptr<Execucao::Dono> m_dono;
    std::shared_ptr<Execucao> m_atual;
};

} // namespace sisrep::ui
