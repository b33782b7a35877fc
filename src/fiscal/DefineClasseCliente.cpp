/*
 * Turns a customer row into the tax profile that picks the family of tax columns. A customer
 * without code gets fixed defaults, and a registered one gets its stored state and flags. Any
 * class name outside the five known ones falls back to a company "ATACADO" subject to ST.
 */
#include "fiscal/DefineClasseCliente.h"

#include "common/Textos.h"

namespace sisrep {

PerfilFiscalCliente DefineClasseCliente(const DadosFiscaisCliente& cliente, std::string_view ufUsuario) {
    PerfilFiscalCliente perfil;
    perfil.TipoCliente = cliente.FISICAJURIDICA.substr(0, 1);
    std::string classe;
    if (!cliente.Cadastrado) {
        classe = perfil.TipoCliente == "J" ? "ATACADO" : "FISICA";
        perfil.UFCliente = cliente.ESTADO.empty() ? std::string(ufUsuario) : cliente.ESTADO;
        perfil.CalculaSTCliente = true;
        perfil.CalculaIPICliente = true;
    } else {
        // Only the first letter of FISICAJURIDICA counts, so "Jurídica" and "J" both make a
        // company. Under the trimmed regime " SIMPLES ", CLASSE "VAREJO" becomes "VAREJO_SIMPLES".
        if (perfil.TipoCliente != "J")
            classe = "FISICA";
        else
            classe = Apara(cliente.REGIME) == "SIMPLES" ? cliente.CLASSE + "_SIMPLES" : cliente.CLASSE;
        perfil.UFCliente = cliente.ESTADO;
        perfil.CalculaSTCliente = cliente.CALCULAST == "S";
        perfil.CalculaIPICliente = cliente.CALCULA_IMPOSTO == "S";
    }
    if (const auto conhecida = ClasseClientePorNome(classe)) {
        perfil.ClasseCliente = *conhecida;
    } else {
        // Only a registered company can reach this, since every other path sets a known name. Its
        // ST flag is forced on, while its IPI flag and state stay as read.
        perfil.ClasseCliente = TClasseCliente::ATACADO;
        perfil.TipoCliente = "J";
        perfil.CalculaSTCliente = true;
    }
    return perfil;
}

} // namespace sisrep
