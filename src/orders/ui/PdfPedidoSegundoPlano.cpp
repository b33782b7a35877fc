#include "orders/ui/PdfPedidoSegundoPlano.h"

#include "database/Conexao.h"
#include "orders/ui/RelatorioPedido.h"

#include <QCoreApplication>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace sisrep {

namespace {

struct PedidoPdf {
    TSessaoSistema sessao;
    std::string caminhoBanco;
    std::string arquivo;
};

// One worker for the whole program writes the queued PDFs one at a time; an order changed while its
// PDF is being written is queued again, so its file ends with its latest state.
class FilaPdfPedidos {
public:
    ~FilaPdfPedidos() { Para(); }

    void Enfileira(std::int64_t id, PedidoPdf pedido) {
        std::lock_guard trava(m_trava);
        m_pendentes.insert_or_assign(id, std::move(pedido));
        if (!m_trabalhador.joinable()) {
            m_parar = false;
            m_trabalhador = std::thread([this] { Trabalha(); });
            // The worker draws with the application's fonts: it stops before the application does.
            if (!m_rotinaFinal) {
                qAddPostRoutine([] { Instancia().Para(); });
                m_rotinaFinal = true;
            }
        }
        m_sinal.notify_all();
    }

    bool Aguarda(int limiteMs) {
        std::unique_lock trava(m_trava);
        return m_sinal.wait_for(trava, std::chrono::milliseconds(limiteMs),
                                [this] { return m_pendentes.empty() && !m_ocupado; });
    }

    // Writes what is queued (bounded), then ends the worker.
    void Para() {
        Aguarda(10000);
        {
            std::lock_guard trava(m_trava);
            m_parar = true;
            m_pendentes.clear();
        }
        m_sinal.notify_all();
        if (m_trabalhador.joinable())
            m_trabalhador.join();
    }

    static FilaPdfPedidos& Instancia() {
        static FilaPdfPedidos fila;
        return fila;
    }

private:
    void Trabalha() {
        std::unique_lock trava(m_trava);
        for (;;) {
            m_sinal.wait(trava, [this] { return m_parar || !m_pendentes.empty(); });
            if (m_parar)
                return;
            auto primeiro = m_pendentes.begin();
            const std::int64_t id = primeiro->first;
            PedidoPdf pedido = std::move(primeiro->second);
            m_pendentes.erase(primeiro);
            m_ocupado = true;
            trava.unlock();
            try {
                Conexao conexao(pedido.caminhoBanco);
                (void)GeraRelatorioPedido(conexao, pedido.sessao, id, false, pedido.arquivo);
            } catch (const std::exception&) {
                // The order's copy is rewritten at its next change.
            }
            trava.lock();
            m_ocupado = false;
            m_sinal.notify_all();
        }
    }

    std::mutex m_trava;
    std::condition_variable m_sinal;
    std::map<std::int64_t, PedidoPdf> m_pendentes;
    std::thread m_trabalhador;
    bool m_ocupado = false;
    bool m_parar = false;
    bool m_rotinaFinal = false;
};

} // namespace

void GeraPDFPedidoEmSegundoPlano(const TSessaoSistema& sessao, const std::string& caminhoBanco,
                                 std::int64_t idPedido, const std::string& arquivo) {
    if (idPedido <= 0 || sessao.PastaPdf.empty() || !QCoreApplication::instance())
        return;
    FilaPdfPedidos::Instancia().Enfileira(idPedido, PedidoPdf{sessao, caminhoBanco, arquivo});
}

bool AguardaPdfsPedido(int limiteMs) {
    return FilaPdfPedidos::Instancia().Aguarda(limiteMs);
}

} // namespace sisrep
