#pragma once

namespace sisrep::catalogo {

// Colours of the catalogue screen's labels, as style sheets.
inline constexpr const char* kCorRotuloFiltro =
    "background: rgb(241,241,248); color: black; padding: 1px 3px;";
inline constexpr const char* kCorDetalhe =
    "background: white; color: black; padding: 1px 3px; border: 1px solid rgb(220,220,228);";
/// Stock of a product without stock or not released.
inline constexpr const char* kCorVermelha =
    "background: rgb(255,0,0); color: white; padding: 1px 3px; font-weight: bold;";
/// Promotion.
inline constexpr const char* kCorVerde =
    "background: rgb(0,128,0); color: white; padding: 1px 3px; font-weight: bold;";
/// Tip of a button whose window comes with a later version.
inline constexpr const char* kEmBreve = "Disponível em breve";

} // namespace sisrep::catalogo
