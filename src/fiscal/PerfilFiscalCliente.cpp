/*
 * Maps each customer class to its column-suffix name through one array ordered like the enum, so
 * the enum's integer value is the array index in both directions.
 */
#include "fiscal/PerfilFiscalCliente.h"

#include <array>

namespace sisrep {

namespace {

constexpr std::array<std::string_view, kQuantidadeClasses> kNomes = {"ATACADO_SIMPLES", "ATACADO", "FISICA",
                                                                     "VAREJO_SIMPLES", "VAREJO"};

} // namespace

std::string_view NomeClasseCliente(TClasseCliente classe) {
    return kNomes[static_cast<std::size_t>(classe)];
}

// Exact, case-sensitive match by linear scan: "atacado" or a name with padding yields nothing.
std::optional<TClasseCliente> ClasseClientePorNome(std::string_view nome) {
    for (std::size_t i = 0; i < kNomes.size(); ++i)
        if (kNomes[i] == nome)
            return static_cast<TClasseCliente>(i);
    return std::nullopt;
}

} // namespace sisrep
