#pragma once

#include "common/SessaoSistema.h"

#include <optional>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;
class ConexaoRest;
class Tabela;
class TSMClient;
struct DadosConexao;

/// The company record of the server (`AtualizaEmpresaJSON`): true when it has rows; the table goes
/// to `empresa`.
bool ConsultaEmpresaServidor(TSMClient& servidor, const TSessaoSistema& sessao,
                             std::optional<Tabela>& empresa);

/// The user record of the server (`LiberaUsuarioJSON`) for a login and a clear password: true when
/// it has rows; the table goes to `usuario`.
bool ConsultaUsuarioServidor(TSMClient& servidor, const TSessaoSistema& sessao, const std::string& login,
                             const std::string& senha, std::optional<Tabela>& usuario);

/// Why the server check failed: the login tells a refused user from a server it could not use.
enum class FalhaValidacao { Nenhuma, Conexao, Empresa, Versao, Usuario, Erro };

/// The check every server exchange runs first: connect (with failover), fetch the company record,
/// compare the program's version with the server's, check the session's user on the server. Each
/// failure adds its line to `mensagens` when given. `rest` is left connected; `empresa` receives
/// the company record when asked for.
bool ValidaConexaoServidor(Conexao& local, const DadosConexao& dados, ConexaoRest& rest,
                           TSessaoSistema& sessao, std::vector<std::string>* mensagens,
                           std::optional<Tabela>* empresa = nullptr, FalhaValidacao* falha = nullptr);

} // namespace sisrep
