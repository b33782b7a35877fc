#pragma once

#include "common/ui/TrabalhoUnico.h"
#include "sync/AtualizaImagens.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <string>

namespace sisrep {

/// @brief The background image refresh of the main window: one run at a time on its own thread, with
/// its own SQLite and server connections. The gauge and the end reach the UI thread, and only while
/// `contexto` (the window that asked) still exists.
class TAtualizaImagensSistema {
public:
    using AoGauge = std::function<void(long long posicao, long long maximo)>;
    using AoFim = std::function<void(const ResultadoAtualizaImagens&)>;

    TAtualizaImagensSistema() = default;
    /// A run still going is asked to stop between packages and waited for, at most kEsperaEncerramento.
    ~TAtualizaImagensSistema();
    TAtualizaImagensSistema(const TAtualizaImagensSistema&) = delete;
    TAtualizaImagensSistema& operator=(const TAtualizaImagensSistema&) = delete;

    static constexpr std::chrono::milliseconds kEsperaEncerramento{10000};

    /// Starts a refresh of the pictures of the database `caminhoBanco`; false (nothing started) while
    /// the previous one is still working.
    bool Inicia(QObject* contexto, std::string caminhoBanco, ParametrosAtualizaImagens parametros,
                AoGauge aoGauge, AoFim aoFim);
    bool Rodando() const { return m_trabalho.Rodando(); }
    /// Asks the run to stop between packages and waits at most `limite`; true when none works any more.
    bool Encerra(std::chrono::milliseconds limite) { return m_trabalho.Encerra(limite); }

private:
    ui::TrabalhoUnico m_trabalho;
};

} // namespace sisrep
