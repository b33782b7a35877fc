#pragma once

#include "server/Tabela.h"

#include <cstddef>

namespace sisrep {

/// @brief Receives a data-set list while the reply is read: each table's start (its position in the
/// list, its name and columns, the rows it declares), its rows in blocks, its end, in list order.
///
/// A table whose payload turns out bad raises in the reader after some of its blocks may have come:
/// the receiver's work is to be undone with the step's transaction, never kept.
class ReceptorLista {
public:
    virtual ~ReceptorLista() = default;
    /// A list (not JSON null) begins.
    virtual void InicioLista() {}
    /// `colunas.Nome()` is the table's key in the list.
    virtual void InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) = 0;
    /// The next rows of the table at `posicao`; `primeira` is the position of the block's first row.
    virtual void Bloco(std::size_t posicao, Tabela&& bloco, std::size_t primeira) = 0;
    /// The table at `posicao` came whole and sound.
    virtual void FimTabela(std::size_t posicao) = 0;
    /// The list ended after `quantidade` tables.
    virtual void FimLista(std::size_t /*quantidade*/) {}
};

} // namespace sisrep
