#pragma once

#include "server/Tabela.h"

#include <string>
#include <string_view>

namespace sisrep {

/// The table in our binary table format (docs/wire-format.md), before compression.
std::string SerializaTabela(const Tabela& tabela);

/// Reads a table written by SerializaTabela. Every count and length is checked against the bytes
/// that remain, so a truncated or forged payload is an ErroSisrep, never a read out of bounds.
Tabela DesserializaTabela(std::string_view dados, std::string nome = {});

} // namespace sisrep
