#pragma once

#include "common/SessaoSistema.h"
#include "common/ui/TrabalhoUnico.h"
#include "server/DadosConexao.h"
#include "sync/AtualizaPedidosAberto.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <string>

namespace sisrep {

/// What the background upload needs: it opens its own connections from these.
struct ParametrosEnvioPedidosAberto {
    std::string caminhoBanco;
    DadosConexao dados;
    TSessaoSistema sessao; ///< a copy: the UI thread keeps writing its own
};

/// @brief The background open-order upload of the main window: one run at a time on its own thread,
/// with its own SQLite and server connections. The gauge and the end reach the UI thread, and only
/// while `contexto` (the window that asked) still exists.
class EnvioPedidosAberto {
public:
    using AoGauge = std::function<void(long long posicao, long long maximo)>;
    using AoFim = std::function<void(const ResultadoPedidosAberto&)>;

    EnvioPedidosAberto() = default;
    /// A run still going is asked to stop and waited for, at most kEsperaEncerramento.
    ~EnvioPedidosAberto();
    EnvioPedidosAberto(const EnvioPedidosAberto&) = delete;
    EnvioPedidosAberto& operator=(const EnvioPedidosAberto&) = delete;

    static constexpr std::chrono::milliseconds kEsperaEncerramento{10000};

    /// Starts a run; false (nothing started) while the previous one is still working.
    bool Inicia(QObject* contexto, ParametrosEnvioPedidosAberto parametros, AoGauge aoGauge, AoFim aoFim);
    bool Rodando() const { return m_trabalho.Rodando(); }
    /// Asks the run to stop between statements (no row is left half written) and waits at most
    /// `limite` for it; true when no run is working any more.
    bool Encerra(std::chrono::milliseconds limite) { return m_trabalho.Encerra(limite); }

private:
    ui::TrabalhoUnico m_trabalho;
};

} // namespace sisrep
