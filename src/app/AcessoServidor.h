#pragma once

#include "app/SessaoSistema.h"

#include <optional>
#include <string>
#include <vector>

namespace sisrep {

class Conexao;
class ConexaoRest;
class Tabela;
class TSMClient;
struct DadosConexao;

inline constexpr const char* kUsuarioSenhaInvalidos = "Nome de usuário ou senha inválidos.";
inline constexpr const char* kSemConexaoInternet = "Conexão com a internet não realizada.";
inline constexpr const char* kErroParametrosConexao = "Erro na inicialização dos parâmetros de conexão ao servidor.";
inline constexpr const char* kErroAutenticacao = "Erro ao autenticar no servidor:\n";
inline constexpr const char* kInternetParaLiberacao =
    "Necessário conexão com a internet para liberação do acesso e atualização da base de dados.";
inline constexpr const char* kAtualizacaoDisponivel = "Existe uma atualização do sistema disponível";

/// The company record of the server (`AtualizaEmpresaJSON`): true when it has rows; the table goes
/// to `empresa`.
bool ConsultaEmpresaServidor(TSMClient& servidor, const TSessaoSistema& sessao, std::optional<Tabela>& empresa);

/// The user record of the server (`LiberaUsuarioJSON`) for a login and a clear password: true when
/// it has rows; the table goes to `usuario`.
bool ConsultaUsuarioServidor(TSMClient& servidor, const TSessaoSistema& sessao, const std::string& login,
                             const std::string& senha, std::optional<Tabela>& usuario);

/// The check every server exchange runs first: connect (with failover), fetch the company record,
/// compare the program's version with the server's, check the session's user on the server. Each
/// failure adds its line to `mensagens` when given. `rest` is left connected; `empresa` receives
/// the company record when asked for.
bool ValidaConexaoServidor(Conexao& local, const DadosConexao& dados, ConexaoRest& rest, TSessaoSistema& sessao,
                           std::vector<std::string>* mensagens, std::optional<Tabela>* empresa = nullptr);

/// The login: the stored user (offline too), else the server, whose answer replaces the stored
/// user. Sets `sessao.Logado` and `sessao.MensagemAcesso` (empty on success). Runs on the login
/// worker with the worker's own connections; `sessao` is the worker's copy of the session.
void LogaSistema(Conexao& local, const DadosConexao& dados, TSessaoSistema& sessao, const std::string& usuario,
                 const std::string& senha, bool conectado);

} // namespace sisrep
