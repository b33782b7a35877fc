#pragma once

#include "server/TSMClient.h"

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace sisrep {

class ConexaoRest;

/// What a query worker leaves for its termination handler.
struct ResultadoConsulta {
    bool conectado = false;
    bool sucesso = false;
    std::string mensagem;        ///< the error's text when not successful
    std::vector<Tabela> tabelas; ///< the received tables, in list order
};

/// @brief One server call of an online screen on its own thread, with its own connection.
///
/// The start handler runs through the dispatcher before the call and the worker waits for it (the
/// screen shows its busy state); then the worker connects (`conecta`, normally the server check),
/// calls the server, requires exactly `tabelasEsperadas` tables ("Nenhum retorno recebido do
/// servidor" otherwise) and hands the result to the termination handler through the dispatcher.
/// The dispatcher runs a task on the UI thread (a screen passes one that posts to it). Errors
/// never leave the worker. The destructor waits for the thread, so the termination handler must
/// not destroy the worker when the dispatcher runs tasks in the calling thread.
class TConsulta {
public:
    using Despachante = std::function<void(std::function<void()>)>;
    using Conecta = std::function<bool(ConexaoRest&)>;
    using Chamada = std::function<TSMClient::Lista(TSMClient&)>;

    TConsulta(Despachante despachante, Conecta conecta, Chamada chamada, std::size_t tabelasEsperadas);
    ~TConsulta();
    TConsulta(const TConsulta&) = delete;
    TConsulta& operator=(const TConsulta&) = delete;

    void DefineInicio(std::function<void()> inicio) { m_inicio = std::move(inicio); }
    void DefineTermino(std::function<void(const ResultadoConsulta&)> termino) {
        m_termino = std::move(termino);
    }

    /// Starts the thread; once only.
    void Inicia();
    /// Waits until the worker has ended (its termination handler has been dispatched).
    void Espera();

private:
    void Executa();

    Despachante m_despachante;
    Conecta m_conecta;
    Chamada m_chamada;
    std::size_t m_tabelasEsperadas;
    std::function<void()> m_inicio;
    std::function<void(const ResultadoConsulta&)> m_termino;
    std::thread m_thread;
};

} // namespace sisrep
