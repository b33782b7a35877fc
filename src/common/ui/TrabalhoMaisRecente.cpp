#include "common/ui/TrabalhoMaisRecente.h"

#include "common/LinhasTrabalho.h"
#include "common/RegistrosVetoriais.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <exception>
#include <mutex>

namespace sisrep::ui {

namespace {

// The runs whose thread has not ended yet (their threads belong to LinhasTrabalho, which the
// application waits for at its end). Never destroyed: a thread may end during the exit.
struct RegistroRuns {
    std::mutex trava;
    int quantas = 0;
};

RegistroRuns& Vivas() {
    static auto* vivas = new RegistroRuns;
    return *vivas;
}

void RunComecou() {
    RegistroRuns& vivas = Vivas();
    std::lock_guard trava(vivas.trava);
    ++vivas.quantas;
}

void RunTerminou() {
    RegistroRuns& vivas = Vivas();
    std::lock_guard trava(vivas.trava);
    --vivas.quantas;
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
    LinhasTrabalho::Inicia([execucao, trabalho = std::move(trabalho), aoErro = std::move(aoErro)] {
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
