#pragma once

#include "reports/RegistroRelatorio.h"

#include <QString>

#include <functional>

namespace sisrep {

/// @brief One level of grouping: rows with the same key print under a header and end with a
/// footer holding the group's totals. The rows must come sorted by the key.
struct GrupoRelatorio {
    /// The key field; a change of its value starts a new group.
    QString campo;
    /// Header text from the group's first row; without it the key value is printed.
    std::function<QString(const RegistroRelatorio&)> titulo;
    /// Label of the footer's totals, from the group's first row; without it "Total:".
    std::function<QString(const RegistroRelatorio&)> rotuloRodape;
    bool cabecalho = true;
    bool rodape = true;
    /// Each group starts on a page of its own.
    bool novaPagina = false;
};

} // namespace sisrep
