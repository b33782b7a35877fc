#pragma once

#include "server/ReceptorLista.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>

namespace sisrep {

/// @brief Carries the events of a data-set list from the thread that reads an answer to the thread
/// that uses its rows, in order. The queue is bounded: a slow user holds the reader back instead
/// of the rows piling up in memory.
class FilaLista : public ReceptorLista {
public:
    static constexpr std::size_t kEventosEmEspera = 8;

    // The reader's side. Each call waits while the queue is full; once the user failed it raises.
    void InicioLista() override;
    void InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) override;
    void Bloco(std::size_t posicao, Tabela&& bloco, std::size_t primeira) override;
    void FimTabela(std::size_t posicao) override;
    void FimLista(std::size_t quantidade) override;
    /// The reader is done, with or without an error: Entrega returns once the queue is empty.
    void Encerra();

    /// The user's side: hands every event to `destino` until Encerra. An exception of `destino`
    /// stops the reader (its next event raises) and is rethrown here once the reader is done.
    void Entrega(ReceptorLista& destino);

private:
    enum class Tipo { InicioLista, InicioTabela, Bloco, FimTabela, FimLista };
    struct Evento {
        Tipo tipo;
        std::size_t posicao = 0;
        std::size_t numero = 0; // rows declared, first row or table count
        Tabela tabela;
    };

    void Poe(Evento evento);

    std::mutex m_mutex;
    std::condition_variable m_haEvento;
    std::condition_variable m_haEspaco;
    std::deque<Evento> m_fila;
    bool m_encerrada = false;
    bool m_parada = false;
};

} // namespace sisrep
