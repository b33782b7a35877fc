/*
 * Tests TConsulta, a worker that connects, makes one server call off the UI thread and reports its
 * start and end through a dispatcher. FilaUi plays the UI thread, and each TConsulta's dispatcher
 * posts its handlers to that queue. The fixture's Roda records which thread ran the start handler,
 * the call and the termination handler, then blocks until termination delivers the result. The
 * calls go to an in-process ServidorDeTeste with 20 products, and Conecta() points each connection
 * at it.
 */
#include "server/TConsulta.h"
#include "ServidorDeTeste.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>

namespace sisrep {
namespace {

/// Stands in for the UI thread: runs posted tasks one after another on its own thread.
class FilaUi {
public:
    FilaUi() : m_thread([this] { Roda(); }) {}
    ~FilaUi() {
        // An empty task is the stop signal: Roda runs every task posted before it, then returns,
        // so the join can finish.
        Posta({});
        m_thread.join();
    }
    void Posta(std::function<void()> tarefa) {
        std::lock_guard trava(m_trava);
        m_tarefas.push_back(std::move(tarefa));
        m_aviso.notify_one();
    }
    std::thread::id Id() const { return m_thread.get_id(); }

private:
    void Roda() {
        while (true) {
            std::function<void()> tarefa;
            {
                std::unique_lock trava(m_trava);
                // The predicate guards against spurious wake-ups and covers tasks posted before
                // the wait began.
                m_aviso.wait(trava, [this] { return !m_tarefas.empty(); });
                tarefa = std::move(m_tarefas.front());
                m_tarefas.pop_front();
            }
            if (!tarefa)
                return;
            tarefa();
        }
    }
    std::mutex m_trava;
    std::condition_variable m_aviso;
    std::deque<std::function<void()>> m_tarefas;
    std::thread m_thread;
};

class TConsultaTest : public ::testing::Test {
protected:
    // Runs one worker to its end; returns the result its termination handler received.
    ResultadoConsulta Roda(TConsulta::Conecta conecta, TConsulta::Chamada chamada, std::size_t tabelas) {
        // The termination handler captures this promise by reference; blocking on its future below
        // keeps it alive until the handler has set it.
        std::promise<ResultadoConsulta> terminou;
        TConsulta consulta([this](std::function<void()> tarefa) { m_ui.Posta(std::move(tarefa)); },
                           std::move(conecta),
                           [this, chamada = std::move(chamada)](TSMClient& cliente) {
                               m_threadChamada = std::this_thread::get_id();
                               return chamada(cliente);
                           },
                           tabelas);
        consulta.DefineInicio([this] { m_threadInicio = std::this_thread::get_id(); });
        consulta.DefineTermino([&](const ResultadoConsulta& resultado) {
            m_threadTermino = std::this_thread::get_id();
            terminou.set_value(resultado);
        });
        consulta.Inicia();
        return terminou.get_future().get();
    }

    TConsulta::Conecta Conecta() {
        return [this](ConexaoRest& conexao) {
            m_servidor.Prepara(conexao);
            return true;
        };
    }

    // Declared before m_ui, so the queue's thread is joined before the server is destroyed.
    test::ServidorDeTeste m_servidor{20};
    FilaUi m_ui;
    std::thread::id m_threadInicio, m_threadChamada, m_threadTermino;
};

TEST_F(TConsultaTest, ChamaNoSeuThreadEAvisaPeloDespachante) {
    const auto resultado = Roda(
        Conecta(), [](TSMClient& c) { return c.ConsultaPedidosJSON(1, "VENDEDOR"); }, 2);
    EXPECT_TRUE(resultado.conectado);
    EXPECT_TRUE(resultado.sucesso) << resultado.mensagem;
    ASSERT_EQ(resultado.tabelas.size(), 2u);
    EXPECT_TRUE(resultado.tabelas[1].ProcuraCampo("DESRICAO"));
    // The start and termination handlers must run on the queue's thread, while the call runs on a
    // thread that is neither that one nor the test's.
    EXPECT_EQ(m_threadInicio, m_ui.Id());
    EXPECT_EQ(m_threadTermino, m_ui.Id());
    EXPECT_NE(m_threadChamada, m_ui.Id());
    EXPECT_NE(m_threadChamada, std::this_thread::get_id());
}

TEST_F(TConsultaTest, QuantidadeErradaDeTabelasEErroDoServidor) {
    // The same call answered two tables in the previous test, so expecting one counts as a failure
    // even though the connection succeeded.
    auto resultado = Roda(
        Conecta(), [](TSMClient& c) { return c.ConsultaPedidosJSON(1, "VENDEDOR"); }, 1);
    EXPECT_TRUE(resultado.conectado);
    EXPECT_FALSE(resultado.sucesso);
    EXPECT_EQ(resultado.mensagem, "Nenhum retorno recebido do servidor");
    EXPECT_TRUE(resultado.tabelas.empty());

    // The server now answers this method with status 500; the message joins the status text and
    // the response body.
    m_servidor.Http().DefineFalha("ConsultaFatProJSON", servidor::TipoFalha::Erro500);
    resultado = Roda(
        Conecta(), [](TSMClient& c) { return c.ConsultaFatProJSON(1, "100001"); }, 1);
    EXPECT_FALSE(resultado.sucesso);
    EXPECT_EQ(resultado.mensagem, "Internal Server Error:\nFalha simulada em ConsultaFatProJSON.");
}

TEST_F(TConsultaTest, SemConexaoNaoChamaOServidor) {
    bool chamou = false;
    // A connect step that returns false must leave the call unmade and the result unconnected.
    const auto resultado = Roda([](ConexaoRest&) { return false; },
                                [&](TSMClient& c) {
                                    chamou = true;
                                    return c.AtualizaPrazoJSON(123);
                                },
                                1);
    EXPECT_FALSE(resultado.conectado);
    EXPECT_FALSE(resultado.sucesso);
    EXPECT_FALSE(chamou);
}

} // namespace
} // namespace sisrep
