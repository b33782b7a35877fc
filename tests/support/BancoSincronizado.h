#pragma once

#include "../server/ServidorDeTeste.h"
#include "common/Progresso.h"
#include "common/SessaoSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/DadosConexao.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"
#include "sync/AtualizaTabelasSistema.h"

#include <memory>
#include <optional>
#include <string>

namespace sisrep::test {

/// A representative's program folder right after his first start: `Conexao.ini` pointing at
/// `servidor`, the demo user (DEMO / 12345) stored with an empty stamp in `local`, and one
/// synchronisation run. The run's session, with the folder set; nothing when the run failed.
inline std::optional<TSessaoSistema> SincronizaBancoDemo(Conexao& local, const std::string& pasta,
                                                         const ServidorDeTeste& servidor,
                                                         const std::string& computador) {
    local.Executa("DELETE FROM TB_USUARIO");
    local
        .Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, SERVIDORPREFERENCIAL, "
                 "ACESSOS) VALUES (123, 'REPRESENTANTE', 'DEMO', :SENHA, '', 1, 0)")
        .Texto(":SENHA", CriptografaTexto("12345"))
        .Executa();
    GravaDadosConexao(pasta, servidor.Dados());

    ParametrosSincronizacao p;
    p.pastaSistema = pasta;
    p.dadosConexao = servidor.Dados();
    p.obtemIpExterno = false;
    p.sessao.Login = "DEMO";
    p.sessao.Senha = "12345";
    p.sessao.CodigoVendedor = 123;
    p.sessao.Computador = computador;
    Progresso silencioso;
    auto resultado = AtualizaTabelasSistema(p, silencioso);
    if (!resultado.sucesso)
        return std::nullopt;
    resultado.sessao.PastaSistema = pasta;
    return resultado.sessao;
}

/// The start of the screen tests that talk to a reference server: a new folder, a server of its own
/// and a copy of the current database in that folder, synchronised from it (SincronizaBancoDemo).
inline std::optional<TSessaoSistema> PreparaDemoSincronizada(std::unique_ptr<PastaTemporaria>& pasta,
                                                             std::unique_ptr<ServidorDeTeste>& servidor,
                                                             std::unique_ptr<Conexao>& local,
                                                             const std::string& computador) {
    pasta = std::make_unique<PastaTemporaria>();
    servidor = std::make_unique<ServidorDeTeste>();
    local = std::make_unique<Conexao>(CopiaBancoAtual(pasta->Pasta()));
    return SincronizaBancoDemo(*local, pasta->Pasta(), *servidor, computador);
}

} // namespace sisrep::test
