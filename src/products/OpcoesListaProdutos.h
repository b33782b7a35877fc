#pragma once

#include "common/SessaoSistema.h"

#include <string>

namespace sisrep {

// The photo catalogue's memory in "Representante.Ini" of the program folder.

/// The last choice of the options window: `ModeloLista` from [LISTA_PRECOS] TIPO_LISTA (the
/// layout's index, default 0; an index of no layout gives the first) and `ImprimirPreco` from
/// [LISTA_PRECOS] SAIR_PRECO (default true). `GerarLista` is false and the title empty.
TTipoLista LeTipoLista(const std::string& pastaSistema);

/// Writes TIPO_LISTA and SAIR_PRECO of `opcoes`; throws ErroSisrep when the file cannot be saved.
void GravaTipoLista(const std::string& pastaSistema, const TTipoLista& opcoes);

/// [MONTAGEM PROMOCAO] CONTATO: the contact line of the photo catalogue's footer ("" when unset).
std::string LeContatoCatalogo(const std::string& pastaSistema);

} // namespace sisrep
