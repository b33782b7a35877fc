#pragma once

#include "common/Progresso.h"
#include "common/ui/TrabalhoSegundoPlano.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace sisrep::ui {

/// @brief One background run at a time (the main window's open-order upload, its picture refresh):
/// the work gets a Progresso whose gauge reaches the UI thread only while `contexto` (the window that
/// asked) exists, and whose cancel flag `Encerra` raises; the end is handed to the UI thread likewise.
class TrabalhoUnico {
public:
    using AoGauge = std::function<void(long long posicao, long long maximo)>;

    TrabalhoUnico() = default;
    TrabalhoUnico(const TrabalhoUnico&) = delete;
    TrabalhoUnico& operator=(const TrabalhoUnico&) = delete;

    /// Starts `trabalho` on its own thread; false (nothing started) while the previous run works.
    template <typename Resultado>
    bool Inicia(QObject* contexto, std::function<Resultado(Progresso&)> trabalho, AoGauge aoGauge,
                std::function<void(const Resultado&)> aoFim);
    bool Rodando() const;
    /// Raises the cancel flag and waits at most `limite`; true when no run works any more.
    bool Encerra(std::chrono::milliseconds limite);

private:
    struct Estado {
        std::mutex trava;
        std::condition_variable terminou;
        bool rodando = true;
        std::atomic<bool> cancelado{false};
    };

    // The gauge goes through the application object, which outlives every window, and is dropped on
    // the UI thread once the window that asked is gone: the worker never holds a pointer to a widget.
    class ProgressoTrabalho : public Progresso {
    public:
        ProgressoTrabalho(std::shared_ptr<Estado> estado, QPointer<QObject> contexto, AoGauge aoGauge)
            : m_estado(std::move(estado)), m_contexto(std::move(contexto)), m_aoGauge(std::move(aoGauge)) {}

        void Gauge(long long posicao, long long maximo) override {
            if (!m_aoGauge || Cancelado())
                return;
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [guarda = m_contexto, aoGauge = m_aoGauge, posicao, maximo] {
                    if (guarda)
                        aoGauge(posicao, maximo);
                },
                Qt::QueuedConnection);
        }
        bool Cancelado() const override { return m_estado->cancelado.load(); }

    private:
        std::shared_ptr<Estado> m_estado;
        QPointer<QObject> m_contexto;
        AoGauge m_aoGauge;
    };

    std::shared_ptr<Estado> m_estado; ///< the last run started
};

template <typename Resultado>
bool TrabalhoUnico::Inicia(QObject* contexto, std::function<Resultado(Progresso&)> trabalho, AoGauge aoGauge,
                           std::function<void(const Resultado&)> aoFim) {
    if (Rodando())
        return false;
    auto estado = std::make_shared<Estado>();
    m_estado = estado;
    auto progresso =
        std::make_shared<ProgressoTrabalho>(estado, QPointer<QObject>(contexto), std::move(aoGauge));
    ExecutaEmSegundoPlano<Resultado>(
        contexto,
        [estado, progresso, trabalho = std::move(trabalho)]() {
            Resultado r = trabalho(*progresso);
            {
                std::lock_guard<std::mutex> trava(estado->trava);
                estado->rodando = false;
            }
            estado->terminou.notify_all();
            return r;
        },
        [aoFim = std::move(aoFim)](Resultado r) {
            if (aoFim)
                aoFim(r);
        });
    return true;
}

inline bool TrabalhoUnico::Rodando() const {
    if (!m_estado)
        return false;
    std::lock_guard<std::mutex> trava(m_estado->trava);
    return m_estado->rodando;
}

inline bool TrabalhoUnico::Encerra(std::chrono::milliseconds limite) {
    if (!m_estado)
        return true;
    m_estado->cancelado = true;
    std::unique_lock<std::mutex> trava(m_estado->trava);
    return m_estado->terminou.wait_for(trava, limite, [this] { return !m_estado->rodando; });
}

} // namespace sisrep::ui
