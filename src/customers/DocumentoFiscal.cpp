#include "customers/DocumentoFiscal.h"

#include "common/Formatacao.h"
#include "common/Textos.h"

namespace sisrep {

bool DocumentoPreenchido(std::string_view texto) {
    return !Apara(RemoveCaracteres(texto, "./-_")).empty();
}

std::string FormataDocumento(std::string_view texto) {
    const std::string d = ExtraiDigitos(texto);
    if (d.size() == 14)
        return d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" +
               d.substr(12);
    if (d.size() == 11)
        return d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9);
    return {};
}

} // namespace sisrep
