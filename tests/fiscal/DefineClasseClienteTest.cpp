#include "fiscal/DefineClasseCliente.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sisrep {
namespace {

struct Caso {
    DadosFiscaisCliente cliente;
    std::string classe, tipo, uf;
    bool st, ipi;
};

TEST(DefineClasseCliente, DerivaOPerfilFiscal) {
    const std::vector<Caso> casos{
        {{true, "Jurídica", "ATACADO", "NORMAL", "SP", "S", "S"}, "ATACADO", "J", "SP", true, true},
        {{true, "Jurídica", "VAREJO", " SIMPLES ", "MG", "N", "S"}, "VAREJO_SIMPLES", "J", "MG", false, true},
        {{true, "Física", "VAREJO", "SIMPLES", "RJ", "S", "N"}, "FISICA", "F", "RJ", true, false},
        // A class outside the five: a company "ATACADO" subject to ST.
        {{true, "Jurídica", "DISTRIBUIDOR", "", "RJ", "N", "N"}, "ATACADO", "J", "RJ", true, false},
        {{true, "Jurídica", "", "", "RJ", "N", "S"}, "ATACADO", "J", "RJ", true, true},
        // Not yet registered: by person type, in the seller's state when it has none.
        {{false, "Jurídica", "", "", "MG", "", ""}, "ATACADO", "J", "MG", true, true},
        {{false, "Física", "", "", "", "", ""}, "FISICA", "F", "PR", true, true},
    };
    for (const auto& c : casos) {
        const auto perfil = DefineClasseCliente(c.cliente, "PR");
        EXPECT_EQ(NomeClasseCliente(perfil.ClasseCliente), c.classe) << c.cliente.CLASSE;
        EXPECT_EQ(perfil.TipoCliente, c.tipo);
        EXPECT_EQ(perfil.UFCliente, c.uf);
        EXPECT_EQ(perfil.CalculaSTCliente, c.st);
        EXPECT_EQ(perfil.CalculaIPICliente, c.ipi);
    }
}

} // namespace
} // namespace sisrep
