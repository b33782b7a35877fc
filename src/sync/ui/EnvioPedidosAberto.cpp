#include "sync/ui/EnvioPedidosAberto.h"

#include "common/ui/TrabalhoSegundoPlano.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace sisrep {

struct EnvioPedidosAberto::Estado {
    std::mutex trava;
    std::condition_variable terminou;
    bool rodando = true;
    std::atomic<bool> cancelado{false};
};

namespace {

// The gauge goes through the application object, which outlives every window, and is dropped on the
// UI thread once the window that asked is gone: the worker never holds a pointer to a widget.
class ProgressoEnvio : public Progresso {
public:
    ProgressoEnvio(std::shared_ptr<EnvioPedidosAberto::Estado> estado, QPointer<QObject> contexto,
                   EnvioPedidosAberto::AoGauge aoGauge)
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
    std::shared_ptr<EnvioPedidosAberto::Estado> m_estado;
    QPointer<QObject> m_contexto;
    EnvioPedidosAberto::AoGauge m_aoGauge;
};

} // namespace

EnvioPedidosAberto::~EnvioPedidosAberto() {
    Encerra(kEsperaEncerramento);
}

bool EnvioPedidosAberto::Rodando() const {
    if (!m_estado)
        return false;
    std::lock_guard<std::mutex> trava(m_estado->trava);
    return m_estado->rodando;
}

bool EnvioPedidosAberto::Inicia(QObject* contexto, ParametrosEnvioPedidosAberto parametros, AoGauge aoGauge,
                                AoFim aoFim) {
    if (Rodando())
        return false;
    auto estado = std::make_shared<Estado>();
    m_estado = estado;
    auto progresso =
        std::make_shared<ProgressoEnvio>(estado, QPointer<QObject>(contexto), std::move(aoGauge));
    ui::ExecutaEmSegundoPlano<ResultadoPedidosAberto>(
        contexto,
        [estado, progresso, p = std::move(parametros)]() {
            ResultadoPedidosAberto r;
            try {
                Conexao local(p.caminhoBanco);
                ConexaoRest rest;
                r = AtualizaPedidosAberto(local, rest, p.dados, p.sessao, *progresso);
            } catch (const std::exception& erro) {
                r.falha = true;
                r.erro = erro.what();
            }
            {
                std::lock_guard<std::mutex> trava(estado->trava);
                estado->rodando = false;
            }
            estado->terminou.notify_all();
            return r;
        },
        [aoFim = std::move(aoFim)](ResultadoPedidosAberto r) {
            if (aoFim)
                aoFim(r);
        });
    return true;
}

bool EnvioPedidosAberto::Encerra(std::chrono::milliseconds limite) {
    if (!m_estado)
        return true;
    m_estado->cancelado = true;
    std::unique_lock<std::mutex> trava(m_estado->trava);
    return m_estado->terminou.wait_for(trava, limite, [this] { return !m_estado->rodando; });
}

} // namespace sisrep
