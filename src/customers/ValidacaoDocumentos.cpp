/*
 * Entry points that build a fresh checker for each call and return its verdict unchanged.
 */
#include "customers/ValidacaoDocumentos.h"

#include "customers/TCheckDoc.h"
#include "customers/TCheckIE.h"

namespace sisrep {

bool ValidaCNPJCPF(std::string_view text, TMode Tipo) {
    return TCheckDoc().ValidaDocumento(text, Tipo);
}

bool ValidaInscricaoEstadual(std::string_view IE, std::string_view UF) {
    return TCheckIE().IsValid(IE, UF);
}

} // namespace sisrep
