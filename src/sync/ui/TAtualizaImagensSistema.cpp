#include "sync/ui/TAtualizaImagensSistema.h"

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

struct TAtualizaImagensSistema::Estado {
    std::mutex trava;
    std::condition_variable terminou;
    bool rodando = true;
    std::atomic<bool> cancelado{false};
};

namespace {

// The gauge goes through the application object, which outlives every window, and is dropped on the
// UI thread once the window that asked is gone: the worker never holds a pointer to a widget.
class ProgressoImagens : public Progresso {
public:
    ProgressoImagens(std::shared_ptr<TAtualizaImagensSistema::Estado> estado, QPointer<QObject> contexto,
                     TAtualizaImagensSistema::AoGauge aoGauge)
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
    std::shared_ptr<TAtualizaImagensSistema::Estado> m_estado;
    QPointer<QObject> m_contexto;
    TAtualizaImagensSistema::AoGauge m_aoGauge;
};

} // namespace

TAtualizaImagensSistema::~TAtualizaImagensSistema() {
    Encerra(kEsperaEncerramento);
}

bool TAtualizaImagensSistema::Rodando() const {
    if (!m_estado)
        return false;
    std::lock_guard<std::mutex> trava(m_estado->trava);
    return m_estado->rodando;
}

bool TAtualizaImagensSistema::Inicia(QObject* contexto, std::string caminhoBanco,
                                     ParametrosAtualizaImagens parametros, AoGauge aoGauge, AoFim aoFim) {
    if (Rodando())
        return false;
    auto estado = std::make_shared<Estado>();
    m_estado = estado;
    auto progresso =
        std::make_shared<ProgressoImagens>(estado, QPointer<QObject>(contexto), std::move(aoGauge));
    ui::ExecutaEmSegundoPlano<ResultadoAtualizaImagens>(
        contexto,
        [estado, progresso, caminho = std::move(caminhoBanco), p = std::move(parametros)]() {
            ResultadoAtualizaImagens r;
            try {
                Conexao local(caminho);
                ConexaoRest rest;
                r = AtualizaImagens(local, rest, p, *progresso);
            } catch (const std::exception& erro) {
                r.falhaAtualizacao = true;
                r.mensagem = std::string("Erro na importação das imagens") + erro.what();
            }
            {
                std::lock_guard<std::mutex> trava(estado->trava);
                estado->rodando = false;
            }
            estado->terminou.notify_all();
            return r;
        },
        [aoFim = std::move(aoFim)](ResultadoAtualizaImagens r) {
            if (aoFim)
                aoFim(r);
        });
    return true;
}

bool TAtualizaImagensSistema::Encerra(std::chrono::milliseconds limite) {
    if (!m_estado)
        return true;
    m_estado->cancelado = true;
    std::unique_lock<std::mutex> trava(m_estado->trava);
    return m_estado->terminou.wait_for(trava, limite, [this] { return !m_estado->rodando; });
}

} // namespace sisrep
