#pragma once

#include <string>

namespace sisrep {

class Conexao;

/// The representative's notes about customer `codigo` (empty when there are none).
std::string LeAnotacoesCliente(Conexao& conexao, const std::string& codigo);

/// Replaces the customer's notes with `anotacoes`, in one transaction.
void GravaAnotacoesCliente(Conexao& conexao, const std::string& codigo, const std::string& anotacoes);

} // namespace sisrep
