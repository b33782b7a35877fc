#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sisrep {

/// The customer's class: it selects which family of tax columns (…_ATACADO, …_FISICA, …) applies.
/// The order is the column order of the tax tables.
enum class TClasseCliente { ATACADO_SIMPLES, ATACADO, FISICA, VAREJO_SIMPLES, VAREJO };

inline constexpr int kQuantidadeClasses = 5;

/// "ATACADO_SIMPLES", "ATACADO", "FISICA", "VAREJO_SIMPLES" or "VAREJO": the column suffix.
std::string_view NomeClasseCliente(TClasseCliente classe);

/// The class named by `nome` (exactly as stored), or nothing for a name outside the five.
std::optional<TClasseCliente> ClasseClientePorNome(std::string_view nome);

/// @brief The customer's tax profile as the order entry derives it from the customer row.
struct PerfilFiscalCliente {
    TClasseCliente ClasseCliente = TClasseCliente::ATACADO;
    /// "J" for a company; anything else is a person.
    std::string TipoCliente = "J";
    /// The customer pays IPI (`CALCULA_IMPOSTO` = "S"; true for a customer without code).
    bool CalculaIPICliente = true;
    /// The customer is subject to tax substitution (`CALCULAST` = "S").
    bool CalculaSTCliente = true;
    /// The customer's state, two letters.
    std::string UFCliente;
};

} // namespace sisrep
