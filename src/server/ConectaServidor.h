#pragma once

#include "server/DadosConexao.h"

#include <string>
#include <string_view>

namespace sisrep {

class ConexaoRest;

/// Connects `conexao` to the preferred endpoint, or to the other one when the preferred one fails
/// its connection test. Every text argument is in the cipher's hexadecimal form, as stored. True
/// when one endpoint answered; the connection then points at it. Exactly one test per endpoint.
/// The time-outs are the connection's own (the long defaults unless a test lowered them).
bool ConectaServidor(std::string_view portaA, std::string_view portaB, std::string_view hostA, int preferido,
                     ConexaoRest& conexao, std::string_view senha, std::string_view usuario,
                     std::string_view hostB);
/// The same with the values of Conexao.ini.
bool ConectaServidor(const DadosConexao& dados, int preferido, ConexaoRest& conexao);

/// The new preferred endpoint after a successful connect: 1 when the connection points at the
/// (enciphered) host A, else 2.
int ServidorPreferidoApos(const ConexaoRest& conexao, std::string_view hostA);

} // namespace sisrep
