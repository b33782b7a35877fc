#pragma once

#include "customers/TMode.h"

#include <string>
#include <string_view>

namespace sisrep {

/// True when the tax-number field holds more than its mask's separators and blanks.
bool DocumentoPreenchido(std::string_view texto);

/// The letters and digits of a tax number in their order, letters in upper case: what is left once
/// the separators and the mask's blanks are gone.
std::string CaracteresDocumento(std::string_view texto);

/// The tax number in its written form: 14 characters ending in two digits (a CNPJ, whose first twelve
/// may be letters) as "##.###.###/####-##", 11 digits (a CPF) as "###.###.###-##"; letters in upper
/// case; empty for anything else.
std::string FormataDocumento(std::string_view texto);

/// What a tax-number field keeps when its type changes to `tipo`: the letters and digits typed so far
/// when they fit that type (a CPF holds up to 11 digits, a CNPJ up to 14 characters with letters only
/// in its first twelve), nothing otherwise.
std::string DocumentoNoTipo(std::string_view texto, TMode tipo);

} // namespace sisrep
