#include "app/AcessoServidor.h"

#include "common/FiltrosSql.h"
#include "common/TCriptografa.h"
#include "common/Utf8.h"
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

void Anota(std::vector<std::string>* mensagens, std::string linha) {
    if (mensagens)
        mensagens->push_back(std::move(linha));
}

// The single table of an answer that must hold exactly one.
std::optional<Tabela> UnicaTabela(const TSMClient::Lista& lista) {
    return ListaRecebida(lista, 1).TabelaNaPosicao(0);
}

std::string TextoCampo(const Tabela& tabela, std::string_view campo) {
    const auto indice = tabela.ProcuraCampo(campo);
    return indice && tabela.Linhas() > 0 && !tabela.Nulo(0, *indice) ? tabela.Texto(0, *indice) : std::string();
}

double RealCampo(const Tabela& tabela, std::string_view campo) {
    const auto indice = tabela.ProcuraCampo(campo);
    return indice && tabela.Linhas() > 0 && !tabela.Nulo(0, *indice) ? tabela.Real(0, *indice) : 0.0;
}

// Replaces the stored user with the server's record; the empty stamp makes the next start
// refresh everything.
void GravaUsuarioServidor(Conexao& local, const Tabela& usuario, const std::string& login, const std::string& senha) {
    const double codigo = RealCampo(usuario, "CODIGO");
    const std::string comando = fmt::format(
        "INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, EMAIL, BACKUP, SERVIDORPREFERENCIAL, "
        "FTPPREFERENCIAL, SUPERVISOR, ACESSOS, UF) VALUES ({:.0f}, {}, {}, {}, '', {}, '', 1, 1, {}, 1, {})",
        std::trunc(codigo), TextoSql(TextoCampo(usuario, "NOME")), TextoSql(login),
        TextoSql(CriptografaTexto(senha)), TextoSql(CortaCaracteres(TextoCampo(usuario, "EMAIL"), 100)),
        TextoSql(TextoCampo(usuario, "SUPERVISOR")), TextoSql(TextoCampo(usuario, "ESTADO")));
    Transacao transacao(local);
    local.Executa("DELETE FROM TB_USUARIO");
    local.Executa(comando);
    transacao.Confirma();
}

} // namespace

bool ConsultaEmpresaServidor(TSMClient& servidor, const TSessaoSistema& sessao, std::optional<Tabela>& empresa) {
    empresa = UnicaTabela(servidor.AtualizaEmpresaJSON(sessao.CodigoVendedor, sessao.TipoSistema.NomeLongo));
    return empresa->Linhas() > 0;
}

bool ConsultaUsuarioServidor(TSMClient& servidor, const TSessaoSistema& sessao, const std::string& login,
                             const std::string& senha, std::optional<Tabela>& usuario) {
    usuario.reset();
    usuario = UnicaTabela(servidor.LiberaUsuarioJSON(login, senha, sessao.TipoSistema.NomeLongo));
    return usuario->Linhas() > 0;
}

bool ValidaConexaoServidor(Conexao& local, const DadosConexao& dados, ConexaoRest& rest, TSessaoSistema& sessao,
                           std::vector<std::string>* mensagens, std::optional<Tabela>* empresa) {
    try {
        if (!ConectaServidor(dados, sessao.ServidorPreferido, rest)) {
            Anota(mensagens, "Falha na conexão ao servidor. Tente novamente");
            return false;
        }
        sessao.ServidorPreferido = ServidorPreferidoApos(rest, dados.hostA);
        sessao.Contador = static_cast<int>(local.ConsultaInteiro("SELECT CONTADOR FROM TB_EMPRESA LIMIT 1"));

        TSMClient servidor(rest);
        std::optional<Tabela> memAux;
        if (!ConsultaEmpresaServidor(servidor, sessao, memAux)) {
            Anota(mensagens, "Falha na localização dos dados da empresa");
            return false;
        }
        sessao.DiasAtrasoTitulo = static_cast<int>(RealCampo(*memAux, "CT_DIAS_ATRASO_TITULO"));
        sessao.MensagemVendas = TextoCampo(*memAux, "CT_MSG_VENDAS");
        sessao.VersaoAtual = TextoCampo(*memAux, "VERSAO");
        sessao.VerClientes = false;
        if (empresa)
            *empresa = std::move(memAux);

        bool resultado = true;
        if (sessao.VersaoAtual != kVersaoSistema) {
            Anota(mensagens, "VERSÃO DO SISTEMA DESATUALIZADA!");
            Anota(mensagens, std::string("Versão instalada: ") + kVersaoSistema);
            Anota(mensagens, "Versão atual: " + sessao.VersaoAtual);
            resultado = false;
        }

        std::optional<Tabela> usuario;
        if (ConsultaUsuarioServidor(servidor, sessao, sessao.Login, sessao.Senha, usuario)) {
            sessao.Logado = true;
            sessao.ApagaInfNotebook = TextoCampo(*usuario, "APAGA_INF_NOTEBOOK");
            return resultado;
        }
        Anota(mensagens, "Usuário não localizado.");
        sessao.Logado = false;
        return false;
    } catch (const std::exception& erro) {
        Anota(mensagens, std::string("Falha na inicialização dos parâmetros: ") + erro.what());
        return false;
    }
}

void LogaSistema(Conexao& local, const DadosConexao& dados, TSessaoSistema& sessao, const std::string& usuario,
                 const std::string& senha, bool conectado) {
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
        confere = temUsuario && consulta.TextoColuna(0) == usuario && consulta.TextoColuna(1) == CriptografaTexto(senha);
    }
    if (confere) {
        sessao.Logado = true;
        local.Executa("UPDATE TB_USUARIO SET ACESSOS = COALESCE(ACESSOS,0)+1");
        return;
    }

    if (!conectado) {
        sessao.MensagemAcesso = temUsuario ? kUsuarioSenhaInvalidos : kSemConexaoInternet;
        return;
    }

    ConexaoRest rest;
    if (!ValidaConexaoServidor(local, dados, rest, sessao, nullptr)) {
        sessao.MensagemAcesso = kErroParametrosConexao;
        return;
    }

    try {
        TSMClient servidor(rest);
        std::optional<Tabela> memTableUsuario;
        if (ConsultaUsuarioServidor(servidor, sessao, usuario, senha, memTableUsuario)) {
            GravaUsuarioServidor(local, *memTableUsuario, usuario, senha);
        } else {
            sessao.MensagemAcesso = std::string(kErroAutenticacao) +
                                    (memTableUsuario && memTableUsuario->Campos() > 0 ? "Verifique sua senha."
                                                                                      : "Entre em contato com o suporte.");
        }
    } catch (const std::exception& erro) {
        sessao.MensagemAcesso = std::string(kErroAutenticacao) + erro.what();
    }
}

} // namespace sisrep
