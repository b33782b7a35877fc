#pragma once

#include "database/Conexao.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// Receives an information message meant for the user (the caller decides how to show it).
using Informa = std::function<void(const std::string&)>;

/// A text column and the width it should have.
struct CampoTamanho {
    std::string nome;
    int tamanho = 0;
};

/// @brief Widens text columns by rebuilding the table: its indexes are dropped, the table renamed
/// to `<tabela>old`, created again with the new widths, filled from the old one, its indexes
/// re-created and the old table dropped.
///
/// Runs inside the caller's transaction (SQLite's DDL is transactional), so a failure at any stage
/// takes the whole rebuild back with the caller's rollback. When a table or column does not exist, `informa`
/// gets "A tabela ou campos não existe no banco de dados "
/// + SQLite's text, nothing is changed and the result is false.
bool AlteraTamanhoCampos(Conexao& conexao, const std::string& tabela, const std::vector<CampoTamanho>& campos,
                         const Informa& informa);

/// A declared type written as "NAME(width)", with `largura` replacing the width when it is above 0
/// ("VARCHAR (15)" with 20 gives "VARCHAR(20)"; "VARCHAR(08)" with 0 stays "VARCHAR(08)").
std::string TipoComLargura(std::string_view tipo, int largura);

} // namespace sisrep
