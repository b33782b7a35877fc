#pragma once

#include "server/Tabela.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace sisrep {

namespace formato {
inline constexpr std::string_view kAssinatura = "SRTB";
inline constexpr std::uint8_t kVersao = 1;
inline constexpr std::uint32_t kMaximoCampos = 4096;
inline constexpr std::uint16_t kMaximoNome = 1024;
} // namespace formato

/// The table in our binary table format (docs/wire-format.md), before compression.
std::string SerializaTabela(const Tabela& tabela);

/// Reads a whole table written by SerializaTabela (through LeitorTabela). Every count and length is
/// checked against the bytes that remain, so a truncated or forged payload is an ErroSisrep, never a
/// read out of bounds.
Tabela DesserializaTabela(std::string_view dados, std::string nome = {});

} // namespace sisrep
