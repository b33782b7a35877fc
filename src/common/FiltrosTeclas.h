#pragma once

namespace sisrep {

// Key filters of the edit fields: a refused key comes back as 0. Keys are UTF-16 characters
// (Backspace 8, Enter 13 and Esc 27 always pass).

/// Digits (and ",", "-" and "." with `decimais`); "." turns into ","; a second "," or a ","
/// into an empty field is refused. `textoAtual` is the field's text before the key.
char16_t FiltroNumerico(bool decimais, char16_t tecla, const char16_t* textoAtual);
/// Keys allowed in product and customer codes.
char16_t FiltroCodigo(char16_t tecla);

} // namespace sisrep
