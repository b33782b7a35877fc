#pragma once

#include "common/LinhasTrabalho.h"
#include "common/Progresso.h"
#include "common/RegistrosVetoriais.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>

namespace sisrep::ui {

/// Runs `trabalho` on a worker thread (owned by LinhasTrabalho, which the application waits for at
/// its end) and hands its result to `fim` on the UI thread. If `contexto` is gone by then, the result
/// is dropped: the check runs on the UI thread, where `contexto` dies, and the result is posted to the
/// application, which outlives every window.
template <typename Resultado>
void ExecutaEmSegundoPlano(QObject* contexto, std::function<Resultado()> trabalho,
                           std::function<void(Resultado)> fim) {
    QPointer<QObject> guarda(contexto);
    LinhasTrabalho::Inicia([guarda, trabalho = std::move(trabalho), fim = std::move(fim)]() mutable {
        LimpaRegistrosVetoriais();
        Resultado resultado = trabalho();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [guarda, fim = std::move(fim), resultado = std::move(resultado)]() mutable {
                if (guarda)
                    fim(resultado);
            },
            Qt::QueuedConnection);
    });
}

/// @brief Progress of a worker delivered to the UI thread in order: each call is queued to
/// `contexto`'s thread, where the given handlers update the window.
class ProgressoUi : public Progresso {
public:
    ProgressoUi(QObject* contexto, std::function<void(const std::string&)> aoLog,
                std::function<void(long long, long long)> aoGauge)
        : m_contexto(contexto), m_aoLog(std::move(aoLog)), m_aoGauge(std::move(aoGauge)) {}

    void Log(const std::string& linha) override {
        QMetaObject::invokeMethod(
            m_contexto, [aoLog = m_aoLog, linha] { aoLog(linha); }, Qt::QueuedConnection);
    }
    // A step may report every one of 100 000 rows: only a change the gauge can show (1/500 of its
    // length, a new maximum, the end) is sent to the UI thread.
    void Gauge(long long posicao, long long maximo) override {
        const long long passo = std::max(1LL, maximo / 500);
        if (maximo == m_ultimoMaximo && posicao != maximo && posicao >= m_ultimaPosicao &&
            posicao - m_ultimaPosicao < passo)
            return;
        m_ultimoMaximo = maximo;
        m_ultimaPosicao = posicao;
        QMetaObject::invokeMethod(
            m_contexto, [aoGauge = m_aoGauge, posicao, maximo] { aoGauge(posicao, maximo); },
            Qt::QueuedConnection);
    }
    bool Cancelado() const override { return m_cancelado.load(); }
    void Cancela() { m_cancelado = true; }

private:
    QObject* m_contexto;
    std::function<void(const std::string&)> m_aoLog;
    std::function<void(long long, long long)> m_aoGauge;
    std::atomic<bool> m_cancelado{false};
    // Touched by the worker thread only.
    long long m_ultimoMaximo = -1;
    long long m_ultimaPosicao = 0;
};

} // namespace sisrep::ui
