/*
 * Executa is the whole worker body. Inicia starts it, while Espera and the destructor join it, so
 * the object outlives the thread. The result is built locally and moved into the dispatched
 * termination task.
 */
#include "server/TConsulta.h"

#include "common/Erro.h"
#include "server/ConexaoRest.h"

#include <future>

namespace sisrep {

TConsulta::TConsulta(Despachante despachante, Conecta conecta, Chamada chamada, std::size_t tabelasEsperadas)
    : m_despachante(std::move(despachante)), m_conecta(std::move(conecta)), m_chamada(std::move(chamada)),
      m_tabelasEsperadas(tabelasEsperadas) {}

TConsulta::~TConsulta() {
    Espera();
}

void TConsulta::Inicia() {
    if (m_thread.joinable())
        throw ErroSisrep("Consulta já iniciada.");
    // The lambda captures this. A second Inicia throws only while the thread is still joinable.
    m_thread = std::thread([this] { Executa(); });
}

void TConsulta::Espera() {
    // Joining from the worker itself would throw std::system_error, so that case is skipped.
    if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id())
        m_thread.join();
}

void TConsulta::Executa() {
    ResultadoConsulta resultado;
    try {
        if (m_inicio) {
            std::promise<void> pronto;
            auto espera = pronto.get_future();
            // The task captures locals by reference, hence the wait on the future. An error in the
            // start handler is swallowed, so set_value is always reached.
            m_despachante([&] {
                try {
                    m_inicio();
                } catch (...) {
                }
                pronto.set_value();
            });
            espera.wait();
        }
        ConexaoRest conexao;
        bool conectado = false;
        try {
            // A throwing connect counts as not connected and leaves no message.
            conectado = m_conecta && m_conecta(conexao);
        } catch (const std::exception&) {
            conectado = false;
        }
        resultado.conectado = conectado;
        if (conectado) {
            try {
                TSMClient cliente(conexao);
                const auto lista = m_chamada(cliente);
                const auto& recebida = ListaRecebida(lista, m_tabelasEsperadas);
                for (std::size_t i = 0; i < recebida.Quantidade(); ++i)
                    resultado.tabelas.push_back(recebida.TabelaNaPosicao(i));
                resultado.sucesso = true;
            } catch (const std::exception& erro) {
                resultado.sucesso = false;
                resultado.mensagem = erro.what();
                // Tables pushed before a later failure are dropped, so a failed result never
                // carries a partial list.
                resultado.tabelas.clear();
            }
        }
    } catch (const std::exception& erro) {
        resultado.sucesso = false;
        resultado.mensagem = erro.what();
    }
    if (m_termino) {
        auto termino = m_termino;
        m_despachante([termino, resultado = std::move(resultado)] { termino(resultado); });
    }
}

} // namespace sisrep
