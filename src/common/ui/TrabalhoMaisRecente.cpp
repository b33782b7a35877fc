#include "common/ui/TrabalhoMaisRecente.h"

#include "common/RegistrosVetoriais.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace sisrep::ui {

namespace {

// The runs whose thread has not ended yet. Never destroyed: a thread may end during the exit.
struct RegistroRuns {
    std::mutex trava;
    std::condition_variable terminou;
    int quantas = 0;
    bool aguardaNaSaida = false;
};

RegistroRuns& Vivas() {
    static auto* vivas = new RegistroRuns;
    return *vivas;
}

// A cancelled run stops within milliseconds; this only bounds a query stuck on a locked database.
void AguardaRunsNaSaida() {
    RegistroRuns& vivas = Vivas();
    std::unique_lock trava(vivas.trava);
    vivas.terminou.wait_for(trava, std::chrono::seconds(3), [&vivas] { return vivas.quantas == 0; });
    vivas.aguardaNaSaida = false;
}

void RunComecou() {
    RegistroRuns& vivas = Vivas();
    std::lock_guard trava(vivas.trava);
    ++vivas.quantas;
    if (!vivas.aguardaNaSaida) {
        vivas.aguardaNaSaida = true;
        qAddPostRoutine(&AguardaRunsNaSaida);
    }
}

void RunTerminou() {
    RegistroRuns& vivas = Vivas();
    {
        std::lock_guard trava(vivas.trava);
        --vivas.quantas;
    }
    vivas.terminou.notify_all();
}

} // namespace

// Touched on the UI thread only.
struct TrabalhoMaisRecente::Execucao::Dono {
    std::uint64_t geracao = 0;
    bool rodando = false;
};

void TrabalhoMaisRecente::Execucao::Entrega(std::function<void()> naUi) {
    // The application outlives every window; the generation, read on the UI thread, tells whether
    // the run is still the one the screen waits for.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [dono = m_dono, geracao = m_geracao, naUi = std::move(naUi)] {
            if (dono->geracao == geracao)
                naUi();
        },
        Qt::QueuedConnection);
}

TrabalhoMaisRecente::TrabalhoMaisRecente() : m_dono(std::make_shared<Execucao::Dono>()) {}

TrabalhoMaisRecente::~TrabalhoMaisRecente() {
    Cancela();
}

void TrabalhoMaisRecente::Inicia(std::function<void(Execucao&)> trabalho,
                                 std::function<void(const std::string&)> aoErro) {
    Cancela();
    m_dono->rodando = true;
    auto execucao = std::shared_ptr<Execucao>(new Execucao(m_dono, m_dono->geracao));
    m_atual = execucao;
    RunComecou();
    QThread* linha = QThread::create([execucao, trabalho = std::move(trabalho), aoErro = std::move(aoErro)] {
        LimpaRegistrosVetoriais();
        try {
            trabalho(*execucao);
        } catch (const std::exception& erro) {
            if (!execucao->Cancelado() && aoErro)
                execucao->Entrega([aoErro, texto = std::string(erro.what())] { aoErro(texto); });
        }
        // The end is handed over like the results, after them; it is the thread's last use of the
        // application, which waits at exit until every run got this far.
        execucao->Entrega([dono = execucao->m_dono] { dono->rodando = false; });
        RunTerminou();
    });
    QObject::connect(linha, &QThread::finished, linha, &QObject::deleteLater);
    linha->start();
}

void TrabalhoMaisRecente::Cancela() {
    if (m_atual)
        m_atual->m_cancelado = true;
    m_atual.reset();
    ++m_dono->geracao;
    m_dono->rodando = false;
}

bool TrabalhoMaisRecente::Rodando() const {
    return m_dono->rodando;
}

int TrabalhoMaisRecente::RunsVivas() {
    RegistroRuns& vivas = Vivas();
    std::lock_guard trava(vivas.trava);
    return vivas.quantas;
}

} // namespace sisrep::ui
