#include "app/AcessoServidor.h"

#include "common/FiltrosSql.h"
#include "common/TCriptografa.h"
#include "common/Utf8.h"
#include "database/Conexao.h"
#include "server/ConectaServidor.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "server/TSMClient.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

namespace sisrep {

namespace {

// Replaces the stored user with the server's record; the empty stamp makes the next start
// refresh everything.
void GravaUsuarioServidor(Conexao& local, const Tabela& usuario, const std::string& login,
                          const std::string& senha) {
    const double codigo = usuario.RealPrimeiraLinha("CODIGO");
    const std::string comando = fmt::format(
        "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, EMAIL, BACKUP, "
        "SERVIDORPREFERENCIAL, "
        "FTPPREFERENCIAL, SUPERVISOR, ACESSOS, UF) VALUES ({:.0f}, {}, {}, {}, '', {}, '', 1, 1, {}, 1, {})",
        std::trunc(codigo), TextoSql(usuario.TextoPrimeiraLinha("NOME")), TextoSql(login),
        TextoSql(CriptografaTexto(senha)),
        TextoSql(CortaCaracteres(usuario.TextoPrimeiraLinha("EMAIL"), 100)),
        TextoSql(usuario.TextoPrimeiraLinha("SUPERVISOR")), TextoSql(usuario.TextoPrimeiraLinha("ESTADO")));
    Transacao transacao(local);
    local.Executa("DELETE FROM TB_USUARIO");
    local.Executa(comando);
    transacao.Confirma();
}

// The program version the server announces, asked after a login that needed no server: "" when it
// cannot be asked. Short time-outs: an unreachable server must not hold the login up for long.
std::string VersaoAnunciada(const DadosConexao& dados, const TSessaoSistema& sessao) {
    try {
        ConexaoRest rest;
        rest.DefineTempos(4000, 15000);
        if (!ConectaServidor(dados, sessao.ServidorPreferido, rest))
            return {};
        TSMClient servidor(rest);
        std::optional<Tabela> empresa;
        return ConsultaEmpresaServidor(servidor, sessao, empresa) ? empresa->TextoPrimeiraLinha("VERSAO")
                                                                  : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

} // namespace

void LogaSistema(Conexao& local, const DadosConexao& dados, TSessaoSistema& sessao,
                 const std::string& usuario, const std::string& senha, bool conectado) {
    sessao.MensagemAcesso.clear();
    sessao.Login = usuario;
    sessao.Senha = senha;
    if (usuario.empty() || senha.empty()) {
        sessao.MensagemAcesso = kUsuarioSenhaInvalidos;
        return;
    }

    bool temUsuario = false;
    bool confere = false;
    {
        Comando consulta = local.Prepara("SELECT LOGIN, SENHA FROM TB_USUARIO LIMIT 1");
        temUsuario = consulta.Proxima();
        confere = temUsuario && consulta.TextoColuna(0) == usuario &&
                  consulta.TextoColuna(1) == CriptografaTexto(senha);
    }
    if (confere) {
        sessao.Logado = true;
        local.Executa("UPDATE TB_USUARIO SET ACESSOS = COALESCE(ACESSOS,0)+1");
        // The stored user enters without the server; when it can be reached it still tells whether a
        // newer program waits, which the login window then offers.
        if (conectado)
            sessao.VersaoAtual = VersaoAnunciada(dados, sessao);
        return;
    }

    if (!conectado) {
        sessao.MensagemAcesso = temUsuario ? kUsuarioSenhaInvalidos : kSemConexaoInternet;
        return;
    }

    ConexaoRest rest;
    FalhaValidacao falha = FalhaValidacao::Nenhuma;
    // A server that answers but does not know this login/password goes on to the user query below,
    // whose message says so; only a server that cannot be used gives the parameters message.
    if (!ValidaConexaoServidor(local, dados, rest, sessao, nullptr, nullptr, &falha) &&
        falha != FalhaValidacao::Usuario) {
        sessao.MensagemAcesso = kErroParametrosConexao;
        return;
    }

    try {
        TSMClient servidor(rest);
        std::optional<Tabela> memTableUsuario;
        if (ConsultaUsuarioServidor(servidor, sessao, usuario, senha, memTableUsuario)) {
            GravaUsuarioServidor(local, *memTableUsuario, usuario, senha);
        } else {
            sessao.MensagemAcesso =
                std::string(kErroAutenticacao) + (memTableUsuario && memTableUsuario->Campos() > 0
                                                      ? "Verifique sua senha."
                                                      : "Entre em contato com o suporte.");
        }
    } catch (const std::exception& erro) {
        sessao.MensagemAcesso = std::string(kErroAutenticacao) + erro.what();
    }
}

} // namespace sisrep
