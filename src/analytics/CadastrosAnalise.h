#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

class Conexao;

/// The seller combos' entries: the distinct non-blank VENDEDOR values of `tabela` (TB_VENDAS,
/// TB_HISTORICO_PEDIDOS or TB_CLIENTE), sorted.
std::vector<std::string> VendedoresDistintos(Conexao& conexao, std::string_view tabela);

/// "000123" of a typed customer code; "" when it has no digit.
std::string CodigoClienteSeisDigitos(std::string_view codigo);

/// RAZAO of the customer with that code (typed as the user did: "7" finds "000007").
std::optional<std::string> RazaoCliente(Conexao& conexao, std::string_view codigo);

/// DESCRICAO + " " + APLICACAO of the product with that code.
std::optional<std::string> DescricaoProduto(Conexao& conexao, std::string_view codigo);

/// True when the logged-in user only sees his own customers (SUPERVISOR "F" or "N").
bool UsuarioRestrito(Conexao& conexao);

} // namespace sisrep
