/*
 * Logs in with the given user and password against the local database and the configured server,
 * then runs AtualizaTabelasSistema with terminal progress. Options are parsed first, and the user
 * and password are both required. The session lives inside the parameters and is filled in place,
 * from the machine identity and then from the login and the stored user. Every outcome after login
 * is printed through the progress log and turned into an exit code, so only setup and login
 * failures throw.
 */
#include "app/AcessoServidor.h"
#include "app/InicioSistema.h"
#include "cli/Comandos.h"
#include "cli/ProgressoTerminal.h"
#include "common/Erro.h"
#include "common/Sistema.h"
#include "common/Textos.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "sync/AtualizaTabelasSistema.h"

#include <fmt/format.h>

#include <cstdio>
#include <filesystem>

namespace sisrep::cli {

// Logs in (stored user or server) and runs the synchronisation against the configured server.
int ComandoSincronizar(const ContextoCli& contexto) {
    std::string usuario, senha;
    bool geral = false, ipExterno = true;
    const auto& argumentos = contexto.argumentos;
    // Flags take no value. "--usuario" and "--senha" take the next word; given twice, the last one
    // wins.
    for (std::size_t i = 0; i < argumentos.size(); ++i) {
        const auto& opcao = argumentos[i];
        if (opcao == "--geral") {
            geral = true;
        } else if (opcao == "--sem-ip-externo") {
            ipExterno = false;
        } else if (opcao == "--usuario" || opcao == "--senha") {
            if (i + 1 >= argumentos.size() || argumentos[i + 1].empty())
                throw ErroUso(fmt::format("{} precisa de um valor.", opcao));
            (opcao == "--usuario" ? usuario : senha) = argumentos[++i];
        } else {
            throw ErroUso(fmt::format("opção desconhecida: {}.", opcao));
        }
    }
    if (usuario.empty() || senha.empty())
        throw ErroUso("informe --usuario e --senha.");

    const std::string banco = contexto.pasta + "DADOS.FRM";
    if (!std::filesystem::exists(banco))
        throw ErroSisrep(fmt::format("Banco de dados não encontrado: {}", banco));

    ParametrosSincronizacao parametros;
    parametros.pastaSistema = contexto.pasta;
    parametros.dadosConexao = LeDadosConexao(contexto.pasta);
    parametros.atualizacaoGeral = geral;
    parametros.obtemIpExterno = ipExterno;
    // A reference: everything set on sessao lands in parametros.sessao, which the synchronisation
    // receives.
    TSessaoSistema& sessao = parametros.sessao;
    DefinePastas(sessao, contexto.pasta);
    sessao.Computador = NomeComputador();
    sessao.UsuarioSys = UsuarioWindows();
    sessao.Dominio = DominioUsuario();
    sessao.IpLocal = IpLocalMaquina();
    {
        // Scoped, so the local Conexao is destroyed before the synchronisation starts.
        Conexao local(banco);
        // The login field turns what is typed to upper case; the password field too.
        LogaSistema(local, parametros.dadosConexao, sessao, Maiusculas(usuario), Maiusculas(senha),
                    ConectadoInternet());
        // A non-empty access message means the login was refused; it is thrown as the error text.
        if (!sessao.MensagemAcesso.empty())
            throw ErroSisrep(sessao.MensagemAcesso);
        const auto dados = LeUsuario(local);
        if (!dados)
            throw ErroSisrep("Usuário não localizado.");
        sessao.CodigoVendedor = dados->Codigo;
        sessao.NomeVendedor = dados->Nome;
        sessao.DataAtualizacao = dados->Atualizacao;
        CarregaEmpresa(local, sessao);
    }
    // The connection state is passed to the login and checked again here, so the synchronisation
    // itself never starts offline.
    if (!ConectadoInternet())
        throw ErroSisrep("Necessário conexão com a internet para realizar a atualização dos dados.");

    ProgressoTerminal progresso;
    const auto resultado = AtualizaTabelasSistema(parametros, progresso);
    // Checked in priority order: an erase order, then an outdated version, then general failure.
    // Each returns 1 whether or not the erase succeeded.
    if (resultado.ordemApagar) {
        progresso.Log(resultado.dadosApagados
                          ? "Dados locais apagados por ordem do servidor."
                          : "O servidor ordenou apagar os dados locais, mas a exclusão falhou.");
        return 1;
    }
    if (resultado.versaoDesatualizada) {
        progresso.Log(kAtualizacaoDisponivel);
        return 1;
    }
    if (!resultado.sucesso) {
        progresso.Log("Falha na atualização. Tente novamente");
        return 1;
    }
    progresso.Log("Atualização finalizada.");
    return 0;
}

} // namespace sisrep::cli
