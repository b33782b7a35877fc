#pragma once

#include <string>
#include <string_view>

namespace sisrep {

/// The day `dias` days before `hoje` ("dd/mm/yyyy") as sortable text "yyyymmdd".
std::string DataBuscaDiasAntes(std::string_view hoje, long long dias);

/// Whole days from the due date `vencimento` ("dd/mm/yyyy") to `hoje` when it is past; 0 for a
/// date not yet reached and for a text that is no date.
long long DiasAtraso(std::string_view vencimento, std::string_view hoje);

} // namespace sisrep
