#pragma once

#include "common/SessaoSistema.h"
#include "server/ValidaConexaoServidor.h"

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
inline constexpr const char* kErroParametrosConexao =
    "Erro na inicialização dos parâmetros de conexão ao servidor.";
inline constexpr const char* kErroAutenticacao = "Erro ao autenticar no servidor:\n";
inline constexpr const char* kInternetParaLiberacao =
    "Necessário conexão com a internet para liberação do acesso e atualização da base de dados.";
inline constexpr const char* kAtualizacaoDisponivel = "Existe uma atualização do sistema disponível";

/// The login: the stored user (offline too), else the server, whose answer replaces the stored
/// user. Sets `sessao.Logado` and `sessao.MensagemAcesso` (empty on success), and `VersaoAtual` when
/// the server could tell it (after a stored user's login too, when `conectado`). Runs on the login
/// worker with the worker's own connections; `sessao` is the worker's copy of the session.
void LogaSistema(Conexao& local, const DadosConexao& dados, TSessaoSistema& sessao,
                 const std::string& usuario, const std::string& senha, bool conectado);

} // namespace sisrep
