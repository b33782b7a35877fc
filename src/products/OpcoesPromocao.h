#pragma once

#include <string>
#include <string_view>

namespace sisrep {

// The assembly window's memory in "Representante.Ini" of the program folder, section
// [MONTAGEM PROMOCAO]; the contact line is read with LeContatoCatalogo (OpcoesListaProdutos.h),
// which the catalogue's photo lists share.

/// Writes CONTATO; throws ErroSisrep when the file cannot be saved.
void GravaContatoPromocao(const std::string& pastaSistema, std::string_view contato);
/// ORDEM: the index of the sort order among `quantas`; 0 when unset or out of range.
int LeOrdemPromocao(const std::string& pastaSistema, int quantas);
/// Writes ORDEM; throws ErroSisrep when the file cannot be saved.
void GravaOrdemPromocao(const std::string& pastaSistema, int ordem);

} // namespace sisrep
