#pragma once

namespace sisrep {

/// @brief The main window's one gauge for its two background workers (pictures, open orders): shown
/// while either runs, never hidden by the first to end; it follows the picture refresh while that
/// runs and the upload otherwise, each from its own last reported position.
class GaugeTrabalhos {
public:
    enum class Trabalho { Imagens, Pedidos };

    void Inicia(Trabalho trabalho);
    void Avanca(Trabalho trabalho, long long posicao, long long maximo);
    void Termina(Trabalho trabalho);

    bool Visivel() const { return Atual() != nullptr; }
    /// Position and maximum (at least 1) of the worker shown; 0 of 1 when none runs.
    long long Posicao() const;
    long long Maximo() const;

private:
    struct Estado {
        bool rodando = false;
        long long posicao = 0;
        long long maximo = 1;
    };
    Estado& De(Trabalho trabalho) { return trabalho == Trabalho::Imagens ? m_imagens : m_pedidos; }
    const Estado* Atual() const;

    Estado m_imagens;
    Estado m_pedidos;
};

} // namespace sisrep
