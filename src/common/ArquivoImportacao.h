#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sisrep {

/// The longest error text of an import (the error grid's and the listing's column).
inline constexpr std::size_t kTamanhoErroImportacao = 90;
/// The longest file name kept with an error row.
inline constexpr std::size_t kTamanhoArquivoImportacao = 60;
/// Files above this size are refused before reading: no list of items is that long.
inline constexpr std::uintmax_t kTamanhoMaximoArquivoImportacao = 32u * 1024u * 1024u;

/// @brief One refused line of an imported file: its number (from 1), why, and the file's name.
struct ErroImportacao {
    std::int64_t LINHA = 0;
    std::string ERRO;
    std::string ARQUIVO;
};

/// "(" + code + ") " + reason, within kTamanhoErroImportacao characters: a long code is shortened
/// with "..." so that the reason is always read whole.
std::string TextoErroImportacao(std::string_view codigo, std::string_view motivo);

/// The name an error row keeps: the file name without its folder, within kTamanhoArquivoImportacao.
std::string NomeArquivoImportacao(std::string_view caminho);

/// Text in the 8-bit code page of the representatives' machines (Windows-1252) as UTF-8.
std::string Cp1252ParaUtf8(std::string_view texto);

/// The lines of an import file as UTF-8: read in Windows-1252 (a file that starts with the UTF-8
/// mark, or is valid UTF-8 with characters beyond ASCII, is read as UTF-8), split at CR LF, LF or CR; a last
/// line break adds no line. Throws ErroSisrep when the file cannot be read, is too large or holds binary data
/// (a NUL byte).
std::vector<std::string> LeLinhasArquivoImportacao(const std::string& caminho);

} // namespace sisrep
