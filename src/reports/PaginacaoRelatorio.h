#pragma once

#include "reports/MedidasRelatorio.h"
#include "reports/SequenciaRelatorio.h"

#include <vector>

namespace sisrep {

/// A band placed on a page: a column header, or an item of the sequence.
struct ItemPagina {
    /// -1 for the column header, else the index into the sequence.
    int indice = -1;
    double y = 0;
    double altura = 0;
    /// A group header repeated at the top of a page that goes on with its group.
    bool continuacao = false;
};

struct PaginaRelatorio {
    std::vector<ItemPagina> itens;
};

/// @brief The first pass: places the sequence on pages, so the second pass knows the page count
/// before it paints "Página N de M".
///
/// A band never splits; the column header opens every page that holds rows; a group header keeps
/// its first row with it; a group marked `novaPagina` starts a page; a page that goes on with a
/// group repeats its header, marked as a continuation.
class PaginacaoRelatorio {
public:
    static std::vector<PaginaRelatorio> Pagina(const DefinicaoRelatorio& definicao,
                                               const std::vector<ItemSequencia>& sequencia,
                                               const MedidasRelatorio& medidas);
};

} // namespace sisrep
