#pragma once

#include "common/SessaoSistema.h"

#include <cstdint>
#include <string>

namespace sisrep {

/// Queues the PDF of order `idPedido` (`arquivo` in the PDF folder, or the default name of the day)
/// after a change of the order, and returns at once: one worker thread writes the queued PDFs with its
/// own database connection. Requests for an order already waiting replace it, so only its latest
/// state is written; a file is replaced only once the new one is complete. Nothing is queued without
/// a PDF folder. Failures are not reported: the PDF is a copy, rewritten at the next change.
void GeraPDFPedidoEmSegundoPlano(const TSessaoSistema& sessao, const std::string& caminhoBanco,
                                 std::int64_t idPedido, const std::string& arquivo = {});

/// Waits at most `limiteMs` for the queue to empty and the last PDF to be written; true when it did.
/// The application waits for it as it ends (the worker needs the application's fonts).
bool AguardaPdfsPedido(int limiteMs);

} // namespace sisrep
