#pragma once

#include <QApplication>

#include <chrono>
#include <exception>
#include <functional>

namespace sisrep::ui {

/// @brief The program's application object: its look and key rules (AplicaEstilo), Qt's own texts
/// in Portuguese, and the one guard that keeps an exception from leaving an event handler.
///
/// Qt cannot carry an exception through its event loop: one that escapes a slot or an event handler
/// would end the process. Here an ErroSisrep (and so ErroBanco) becomes its Portuguese message, with
/// its detail on standard error; anything else is written with its type and shown once.
class AplicacaoSisrep : public QApplication {
public:
    /// Who hears of each exception the guard stops: `conhecido` is true for an ErroSisrep. Tests and
    /// the GUI monkey count them; an empty function removes the observer.
    using ObservadorErros = std::function<void(const std::exception* erro, bool conhecido)>;

    AplicacaoSisrep(int& argc, char** argv);
    /// Stops the workers still running (transfers give up, queries end) and waits for them at most
    /// kEsperaTrabalhos; past it the process ends at once rather than with threads left running.
    ~AplicacaoSisrep() override;

    static constexpr std::chrono::milliseconds kEsperaTrabalhos{2000};

    bool notify(QObject* receptor, QEvent* evento) override;

    static void DefineObservador(ObservadorErros observador);

private:
    void Trata(const std::exception* erro, bool conhecido);

    bool m_inesperadoMostrado = false;
};

} // namespace sisrep::ui
