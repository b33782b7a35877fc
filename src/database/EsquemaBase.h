#pragma once

#include "database/Conexao.h"

#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The name of the database file in the program folder.
inline constexpr std::string_view kArquivoBanco = "DADOS.FRM";
/// The schema version of the file the installer writes.
inline constexpr int kVersaoBase = 1;

/// The statements that create the base tables of an installed DADOS.FRM, in order.
const std::vector<std::string>& ComandosEsquemaBase();

/// Creates the base tables on an empty database and records version 1, in one transaction.
void CriaEsquemaBase(Conexao& conexao);

/// Writes `<pasta>DADOS.FRM` at version 1 and returns its path. Refuses, with a Portuguese
/// ErroSisrep and without touching anything, when the file already exists.
std::string InstalaBaseDados(const std::string& pasta);

} // namespace sisrep
