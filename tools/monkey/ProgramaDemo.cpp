/*
 * Prepares the demo program folder the monkey drives. It installs and opens the database, then
 * puts in the demo user and runs one synchronisation against the given server. It fills in the
 * session the way start-up does and writes input files for the open dialogs. It can also check a
 * database file's integrity. Each step throws std::runtime_error when its result is unusable.
 */
#include "ProgramaDemo.h"

#include "app/InicioSistema.h"
#include "common/Progresso.h"
#include "common/Relogio.h"
#include "common/Sistema.h"
#include "common/TCriptografa.h"
#include "database/EsquemaBase.h"
#include "sync/AtualizaTabelasSistema.h"

#include <fstream>
#include <stdexcept>

namespace sisrep::monkey {

std::unique_ptr<TdmDataModule> InstalaBanco(const std::string& pasta) {
    InstalaBaseDados(pasta);
    auto modulo = std::make_unique<TdmDataModule>(pasta);
    // Any state other than Pronto from Cria is fatal, because the run would have no database to
    // drive.
    if (modulo->Cria().situacao != SituacaoModulo::Pronto)
        throw std::runtime_error("a base de dados nova não ficou pronta");
    CriaIndicesPrograma(modulo->FDConnection());
    return modulo;
}

TSessaoSistema SincronizaDemo(Conexao& local, const std::string& pasta, const DadosConexao& dados) {
    // The user table is emptied first, so the demo user with code 123 is the only local user when
    // the synchronisation starts.
    local.Executa("DELETE FROM TB_USUARIO");
    // The stored password goes through CriptografaTexto, while the session below carries it in
    // clear for the login.
    local
        .Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, SERVIDORPREFERENCIAL, "
                 "ACESSOS) VALUES (123, 'REPRESENTANTE', 'DEMO', :SENHA, '', 1, 0)")
        .Texto(":SENHA", CriptografaTexto("12345"))
        .Executa();
    GravaDadosConexao(pasta, dados);

    ParametrosSincronizacao p;
    p.pastaSistema = pasta;
    p.dadosConexao = dados;
    p.obtemIpExterno = false;
    p.sessao.Login = "DEMO";
    p.sessao.Senha = "12345";
    p.sessao.CodigoVendedor = 123;
    p.sessao.Computador = NomeComputador();
    Progresso silencioso;
    ResultadoSincronizacao resultado = AtualizaTabelasSistema(p, silencioso);
    if (!resultado.sucesso)
        throw std::runtime_error("a sincronização da pasta de demonstração falhou");
    // The folder is set explicitly on the session the run returned before it goes back to the
    // caller.
    resultado.sessao.PastaSistema = pasta;
    return resultado.sessao;
}

bool CompletaSessao(TSessaoSistema& sessao, Conexao& conexao, const std::string& pasta) {
    PreencheIdentidade(sessao, pasta);
    CarregaEmpresa(conexao, sessao);
    const auto usuario = LeUsuario(conexao);
    if (!usuario)
        throw std::runtime_error("a sincronização não deixou o usuário");
    // The decision is taken before AplicaUsuario changes the session. It uses the user row, the
    // session's access limit, today's date and the connection state, and any reason other than
    // Nenhum means start-up would synchronise.
    const bool atualiza = DecideAtualizacao(*usuario, sessao.LimiteAcessos, DataHoje(),
                                            ConectadoInternet()) != MotivoAtualizacao::Nenhum;
    AplicaUsuario(sessao, *usuario);
    return atualiza;
}

void EscreveArquivosEntrada(Conexao& conexao, const std::filesystem::path& pasta) {
    std::ofstream produtos(pasta / "produtos.txt");
    std::ofstream pedido(pasta / "pedido.csv");
    std::ofstream conversoes(pasta / "conversoes.txt");
    Comando consulta = conexao.Prepara("SELECT CODIGO FROM TB_PRODUTO ORDER BY CODIGO LIMIT 12");
    // Reads up to 12 product codes in code order, with linha counting from 1. For example, the
    // third product gives the pedido line CODE;9;3 and the conversion line CODE;CLI-3.
    for (int linha = 1; consulta.Proxima(); ++linha) {
        const std::string codigo = consulta.TextoColuna(0);
        // produtos.txt ends its lines with CRLF, while the other two files use LF.
        produtos << codigo << "\r\n";
        pedido << codigo << ";" << linha * 3 << ";" << linha << "\n";
        conversoes << codigo << ";CLI-" << linha << "\n";
    }
    // The temporary stream is created and destroyed at once, which leaves an empty file behind.
    std::ofstream(pasta / "vazio.txt");
    // Binary mode writes these bytes out exactly as given.
    std::ofstream(pasta / "estranho.txt", std::ios::binary) << "\xff\xfe;;;\"\n;-1;1e309\nPRODUTO SEM FIM;";
}

std::string IntegridadeBanco(const std::string& arquivo) {
    Conexao banco(arquivo);
    Comando verificacao = banco.Prepara("PRAGMA integrity_check");
    std::string resultado;
    while (verificacao.Proxima())
        resultado += (resultado.empty() ? "" : "; ") + verificacao.TextoColuna(0);
    return resultado;
}

} // namespace sisrep::monkey
