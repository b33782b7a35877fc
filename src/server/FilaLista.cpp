/*
 * A bounded hand-off of list events between two threads under one mutex. Each reader-side call
 * wraps its arguments in an Evento, and Poe queues it, waiting while eight are pending. Entrega
 * pops the events one by one and replays them on `destino` outside the lock. Encerra lets Entrega
 * return once the queue drains, and an exception in `destino` makes the reader's next Poe throw.
 */
#include "server/FilaLista.h"

#include "common/Erro.h"

namespace sisrep {

void FilaLista::InicioLista() {
    Poe({Tipo::InicioLista, 0, 0, Tabela()});
}

void FilaLista::InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) {
    // The event is replayed later on another thread, so it holds its own Tabela from MesmasColunas
    // instead of the caller's reference.
    Poe({Tipo::InicioTabela, posicao, linhas, colunas.MesmasColunas()});
}

void FilaLista::Bloco(std::size_t posicao, Tabela&& bloco, std::size_t primeira) {
    Poe({Tipo::Bloco, posicao, primeira, std::move(bloco)});
}

void FilaLista::FimTabela(std::size_t posicao) {
    Poe({Tipo::FimTabela, posicao, 0, Tabela()});
}

void FilaLista::FimLista(std::size_t quantidade) {
    Poe({Tipo::FimLista, 0, quantidade, Tabela()});
}

void FilaLista::Poe(Evento evento) {
    std::unique_lock trava(m_mutex);
    // `m_parada` also wakes a reader blocked on a full queue, so it throws instead of waiting
    // forever.
    m_haEspaco.wait(trava, [&] { return m_fila.size() < kEventosEmEspera || m_parada; });
    if (m_parada)
        throw ErroSisrep("Recepção dos dados interrompida.");
    m_fila.push_back(std::move(evento));
    m_haEvento.notify_one();
}

void FilaLista::Encerra() {
    std::lock_guard trava(m_mutex);
    m_encerrada = true;
    m_haEvento.notify_one();
}

void FilaLista::Entrega(ReceptorLista& destino) {
    std::exception_ptr erro;
    while (true) {
        Evento evento;
        {
            std::unique_lock trava(m_mutex);
            m_haEvento.wait(trava, [&] { return !m_fila.empty() || m_encerrada; });
            // Only an empty queue after Encerra ends the loop, so every event queued before
            // Encerra is still delivered.
            if (m_fila.empty())
                break;
            evento = std::move(m_fila.front());
            m_fila.pop_front();
            m_haEspaco.notify_one();
        }
        if (erro)
            continue; // the reader is being stopped: what it still sends is dropped
        try {
            switch (evento.tipo) {
            case Tipo::InicioLista:
                destino.InicioLista();
                break;
            case Tipo::InicioTabela:
                destino.InicioTabela(evento.posicao, evento.tabela, evento.numero);
                break;
            case Tipo::Bloco:
                destino.Bloco(evento.posicao, std::move(evento.tabela), evento.numero);
                break;
            case Tipo::FimTabela:
                destino.FimTabela(evento.posicao);
                break;
            case Tipo::FimLista:
                destino.FimLista(evento.numero);
                break;
            }
        } catch (...) {
            erro = std::current_exception();
            // Waking every waiting Poe lets a blocked reader see the stop and throw. The loop
            // keeps draining until Encerra, so the reader is never left stuck on a full queue.
            std::lock_guard trava(m_mutex);
            m_parada = true;
            m_haEspaco.notify_all();
        }
    }
    if (erro)
        std::rethrow_exception(erro);
}

} // namespace sisrep
