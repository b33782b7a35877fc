#pragma once

#include "common/SessaoSistema.h"

#include <optional>
#include <string>

namespace sisrep {

class Conexao;

/// The single `TB_USUARIO` row, as start-up and the login read it.
struct DadosUsuario {
    double Codigo = 0;
    std::string Nome;
    std::string Login;
    std::string SenhaCifrada;
    std::string Atualizacao;
    std::string Supervisor;
    int Acessos = 0;
    double PercPreco = 0;
};

/// The `TB_USUARIO` row, or nothing when the table is empty.
std::optional<DadosUsuario> LeUsuario(Conexao& conexao);

/// Fills the folders from the program folder ("LOG/", "Imagens/", "PDF/" under it).
void DefinePastas(TSessaoSistema& sessao, const std::string& pastaSistema);

/// What start-up writes in the session before the database opens: the picture extension, the worker
/// flags, the kind of installation, the folders and the machine's identity.
void PreencheIdentidade(TSessaoSistema& sessao, const std::string& pastaSistema);

/// The program's own indexes that start-up makes on every start (catalogue search, similar products,
/// customer names, order items); the answers are the same without them, only slower.
void CriaIndicesPrograma(Conexao& conexao);

/// Copies the user row into the session (the password deciphered).
void AplicaUsuario(TSessaoSistema& sessao, const DadosUsuario& usuario);

/// Reads `TB_EMPRESA` into the company flags, address and contact lines; without a row every
/// flag takes its default and the start limit is 15.
void CarregaEmpresa(Conexao& conexao, TSessaoSistema& sessao);

/// Why start-up opens the synchronisation by itself.
enum class MotivoAtualizacao {
    Nenhum,
    SemAtualizacao,   // the stamp is empty
    AcessosExcedidos, // more starts than the company allows
    DataAntiga,       // the stamp is not of today and the Internet is reachable
};

/// The automatic refresh decision on the user row; `hoje` is "dd/mm/yyyy".
MotivoAtualizacao DecideAtualizacao(const DadosUsuario& usuario, int limiteAcessos, const std::string& hoje,
                                    bool conectado);

/// Whether kMensagemAcessosExcedidos shows: whenever a refresh was decided and the starts exceed the
/// limit, whatever the first reason was (an empty stamp with too many starts shows it too).
bool AvisaAcessosExcedidos(const DadosUsuario& usuario, int limiteAcessos, MotivoAtualizacao motivo);

/// Message shown before a forced refresh, when there is one (trailing blank kept).
inline constexpr const char* kMensagemAcessosExcedidos =
    "Número de acessos excedidos. Necessário atualização da base de dados. ";

/// The main window's caption; `atualizacao` is empty when there is no user row.
std::string TituloJanelaPrincipal(const std::string& nomeVendedor,
                                  const std::optional<std::string>& atualizacao);

} // namespace sisrep
