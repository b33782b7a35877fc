/*
 * Runs the server check for a session: ConectaServidor connects, the answering server is recorded,
 * the local counter is read, then TSMClient fetches the company record and the user record. Values
 * from those single-row answers are copied into the session. A failure shows in three ways: the
 * false return, optional lines in mensagens, and an optional FalhaValidacao. Any std::exception
 * raised inside is caught and reported as FalhaValidacao::Erro.
 */
#include "server/ValidaConexaoServidor.h"

#include "database/Conexao.h"
#include "server/ConectaServidor.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"

#include <cmath>
#include <exception>

#include <fmt/format.h>

namespace sisrep {

namespace {

// mensagens is optional; with a null pointer the line is dropped.
void Anota(std::vector<std::string>* mensagens, std::string linha) {
    if (mensagens)
        mensagens->push_back(std::move(linha));
}

// The single table of an answer that must hold exactly one.
std::optional<Tabela> UnicaTabela(const TSMClient::Lista& lista) {
    return ListaRecebida(lista, 1).TabelaNaPosicao(0);
}

} // namespace

bool ConsultaEmpresaServidor(TSMClient& servidor, const TSessaoSistema& sessao,
                             std::optional<Tabela>& empresa) {
    empresa = UnicaTabela(servidor.AtualizaEmpresaJSON(sessao.CodigoVendedor, sessao.TipoSistema.NomeLongo));
    return empresa->Linhas() > 0;
}

bool ConsultaUsuarioServidor(TSMClient& servidor, const TSessaoSistema& sessao, const std::string& login,
                             const std::string& senha, std::optional<Tabela>& usuario) {
    // Cleared before the request, so if the request throws, usuario is left empty rather than
    // holding an earlier table.
    usuario.reset();
    usuario = UnicaTabela(servidor.LiberaUsuarioJSON(login, senha, sessao.TipoSistema.NomeLongo));
    return usuario->Linhas() > 0;
}

bool ValidaConexaoServidor(Conexao& local, const DadosConexao& dados, ConexaoRest& rest,
                           TSessaoSistema& sessao, std::vector<std::string>* mensagens,
                           std::optional<Tabela>* empresa, FalhaValidacao* falha) {
    // Records the reason when the caller asked for it and returns false, so each failing path ends
    // in one return.
    const auto falhou = [falha](FalhaValidacao motivo) {
        if (falha)
            *falha = motivo;
        return false;
    };
    if (falha)
        *falha = FalhaValidacao::Nenhuma;
    try {
        if (!ConectaServidor(dados, sessao.ServidorPreferido, rest)) {
            Anota(mensagens, "Falha na conexão ao servidor. Tente novamente");
            if (!rest.FalhaConexaoSegura().empty())
                Anota(mensagens, "Conexão segura recusada: " + rest.FalhaConexaoSegura() + ".");
            return falhou(FalhaValidacao::Conexao);
        }
        // Stored right after connecting, from the connection just made, so later exchanges can
        // start with that server.
        sessao.ServidorPreferido = ServidorPreferidoApos(rest, dados.hostA);
        sessao.Contador = static_cast<int>(local.ConsultaInteiro("SELECT CONTADOR FROM TB_EMPRESA LIMIT 1"));

        TSMClient servidor(rest);
        std::optional<Tabela> memAux;
        if (!ConsultaEmpresaServidor(servidor, sessao, memAux)) {
            Anota(mensagens, "Falha na localização dos dados da empresa");
            return falhou(FalhaValidacao::Empresa);
        }
        // Read as a real and truncated to int; a missing field or null gives 0.
        sessao.DiasAtrasoTitulo = static_cast<int>(memAux->RealPrimeiraLinha("CT_DIAS_ATRASO_TITULO"));
        sessao.MensagemVendas = memAux->TextoPrimeiraLinha("CT_MSG_VENDAS");
        sessao.VersaoAtual = memAux->TextoPrimeiraLinha("VERSAO");
        sessao.VerClientes = false;
        // Moved out only after every session value has been read from it.
        if (empresa)
            *empresa = std::move(memAux);

        bool resultado = true;
        // A version mismatch does not stop the check: the user is still checked so the login state
        // is updated, but the result is already false.
        if (sessao.VersaoAtual != kVersaoSistema) {
            Anota(mensagens, "VERSÃO DO SISTEMA DESATUALIZADA!");
            Anota(mensagens, std::string("Versão instalada: ") + kVersaoSistema);
            Anota(mensagens, "Versão atual: " + sessao.VersaoAtual);
            resultado = falhou(FalhaValidacao::Versao);
        }

        std::optional<Tabela> usuario;
        if (ConsultaUsuarioServidor(servidor, sessao, sessao.Login, sessao.Senha, usuario)) {
            sessao.Logado = true;
            sessao.ApagaInfNotebook = usuario->TextoPrimeiraLinha("APAGA_INF_NOTEBOOK");
            // With an outdated version this returns false while falha stays Versao.
            return resultado;
        }
        Anota(mensagens, "Usuário não localizado.");
        sessao.Logado = false;
        // An outdated program is what the login must offer to fix first.
        return resultado ? falhou(FalhaValidacao::Usuario) : false;
    } catch (const std::exception& erro) {
        Anota(mensagens, std::string("Falha na inicialização dos parâmetros: ") + erro.what());
        return falhou(FalhaValidacao::Erro);
    }
}

} // namespace sisrep
