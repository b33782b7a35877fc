/*
 * Tests LogaSistema and ValidaConexaoServidor against a copy of the current local database, first
 * with connection data where nothing answers, then with a running test server. The fixture copies
 * the database into a temporary folder and opens it, and GravaUsuario leaves exactly one stored
 * user in TB_USUARIO. The offline cases cover entering from the stored user, the refusals, and the
 * message when the server cannot be reached. The derived fixture adds a ServidorDeTeste whose
 * EMPRESA version the cases change, to check how the version is reported and how a server login
 * rewrites TB_USUARIO.
 */
#include "app/AcessoServidor.h"
#include "app/InicioSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "server/ConexaoRest.h"
#include "server/DadosConexao.h"
#include "server/TFDJSONDataSets.h"
#include "support/BancoAtual.h"
#include "support/PastaTemporaria.h"

#include "../server/ServidorDeTeste.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

class AcessoServidorTest : public ::testing::Test {
protected:
    // The DELETE comes first, so each case sees one stored user only. The password is stored as
    // CriptografaTexto gives it, the same form a server login leaves in SENHA.
    void GravaUsuario(const std::string& login, const std::string& senha, int acessos = 3) {
        local.Executa("DELETE FROM TB_USUARIO");
        local
            .Prepara("INSERT INTO TB_USUARIO (CODIGO, NOME, LOGIN, SENHA, ATUALIZACAO, ACESSOS) VALUES "
                     "(123, 'REPRESENTANTE', :LOGIN, :SENHA, '01/12/2026 10:00:00', :ACESSOS)")
            .Texto(":LOGIN", login)
            .Texto(":SENHA", CriptografaTexto(senha))
            .Inteiro(":ACESSOS", acessos)
            .Executa();
    }

    // Connection data of a server that is not there: any attempt to reach it fails at once.
    static DadosConexao ServidorAusente() {
        DadosConexao dados;
        // Every field is encrypted like the password, and both address pairs, A and B, point at
        // the same loopback port 1, so there is no second server to fall back on.
        dados.hostA = dados.hostB = CriptografaTexto("127.0.0.1");
        dados.portaA = dados.portaB = CriptografaTexto("1");
        dados.usuario = CriptografaTexto("x");
        dados.senha = CriptografaTexto("x");
        return dados;
    }

    // pasta is declared before local, so the folder exists when the copy is opened, and the
    // connection is destroyed before the folder is.
    test::PastaTemporaria pasta;
    Conexao local{test::CopiaBancoAtual(pasta.Pasta())};
    TSessaoSistema sessao;
};

// ACESSOS goes from 3 to 4: a local login counts itself in the stored row.
TEST_F(AcessoServidorTest, UsuarioGuardadoEntraSemInternetEContaOAcesso) {
    GravaUsuario("ANA", "12345", 3);
    LogaSistema(local, ServidorAusente(), sessao, "ANA", "12345", false);
    EXPECT_TRUE(sessao.Logado);
    EXPECT_EQ(sessao.MensagemAcesso, "");
    EXPECT_EQ(local.ConsultaInteiro("SELECT ACESSOS FROM TB_USUARIO"), 4);
}

// One session is reused across the attempts. The empty login is refused with the invalid-user
// message even with internet on. ACESSOS staying at 3 shows that no refused attempt is counted.
TEST_F(AcessoServidorTest, RecusasSemInternet) {
    LogaSistema(local, ServidorAusente(), sessao, "ANA", "12345", false);
    EXPECT_EQ(sessao.MensagemAcesso, "Conexão com a internet não realizada.") << "sem usuário guardado";
    GravaUsuario("ANA", "12345");
    LogaSistema(local, ServidorAusente(), sessao, "ANA", "99999", false);
    EXPECT_EQ(sessao.MensagemAcesso, "Nome de usuário ou senha inválidos.");
    LogaSistema(local, ServidorAusente(), sessao, "ana", "12345", false);
    EXPECT_EQ(sessao.MensagemAcesso, "Nome de usuário ou senha inválidos.")
        << "o login é comparado como digitado";
    LogaSistema(local, ServidorAusente(), sessao, "", "12345", true);
    EXPECT_EQ(sessao.MensagemAcesso, "Nome de usuário ou senha inválidos.");
    EXPECT_FALSE(sessao.Logado);
    EXPECT_EQ(local.ConsultaInteiro("SELECT ACESSOS FROM TB_USUARIO"), 3);
}

// With internet on and a stored user, a wrong password sends the login to the server, and an
// unreachable server gives the parameters message rather than the invalid-user one.
TEST_F(AcessoServidorTest, ServidorForaDoArDaMensagemDeParametros) {
    GravaUsuario("ANA", "12345");
    LogaSistema(local, ServidorAusente(), sessao, "ANA", "00000", true);
    EXPECT_EQ(sessao.MensagemAcesso, "Erro na inicialização dos parâmetros de conexão ao servidor.");
    std::vector<std::string> mensagens;
    ConexaoRest rest;
    EXPECT_FALSE(ValidaConexaoServidor(local, ServidorAusente(), rest, sessao, &mensagens));
    EXPECT_EQ(mensagens, std::vector<std::string>{"Falha na conexão ao servidor. Tente novamente"});
}

// Dados() returns the connection data of the running test server, so these cases can reach it.
class AcessoComServidorTest : public AcessoServidorTest {
protected:
    DadosConexao Dados() const { return servidor.Dados(); }
    test::ServidorDeTeste servidor{20};
};

// The row of OUTRO is replaced: CODIGO 123 comes from the server, ACESSOS starts at 1, and
// COUNT(*) OVER () counts every row of the table in the same query, which proves only one row is
// left.
TEST_F(AcessoComServidorTest, LoginPeloServidorSubstituiOUsuarioGuardado) {
    GravaUsuario("OUTRO", "11111");
    LogaSistema(local, Dados(), sessao, "DEMO", "12345", true);
    EXPECT_EQ(sessao.MensagemAcesso, "");
    EXPECT_TRUE(sessao.Logado);
    EXPECT_EQ(sessao.VersaoAtual, "1.01.021");
    Comando usuario =
        local.Prepara("SELECT CODIGO, LOGIN, SENHA, ATUALIZACAO, ACESSOS, SERVIDORPREFERENCIAL, "
                      "COUNT(*) OVER () FROM TB_USUARIO");
    ASSERT_TRUE(usuario.Proxima());
    EXPECT_EQ(usuario.RealColuna(0), 123);
    EXPECT_EQ(usuario.TextoColuna(1), "DEMO");
    EXPECT_EQ(usuario.TextoColuna(2), CriptografaTexto("12345"));
    EXPECT_FALSE(usuario.Nula(3));
    EXPECT_EQ(usuario.TextoColuna(3), "") << "carimbo vazio: a próxima abertura atualiza tudo";
    EXPECT_EQ(usuario.InteiroColuna(4), 1);
    EXPECT_EQ(usuario.InteiroColuna(5), 1);
    EXPECT_EQ(usuario.InteiroColuna(6), 1) << "uma só linha";

    // The next login with the same data is local.
    TSessaoSistema outra;
    LogaSistema(local, ServidorAusente(), outra, "DEMO", "12345", false);
    EXPECT_TRUE(outra.Logado);
}

// The stored user enters without the server, and still hears of a newer program when the server can
// be reached; an unreachable server changes nothing.
TEST_F(AcessoComServidorTest, UsuarioGuardadoOuveDaNovaVersao) {
    // The stored user still logs in locally, so ACESSOS goes from 3 to 4, yet VersaoAtual is
    // filled from the reachable server.
    GravaUsuario("DEMO", "12345", 3);
    servidor.Banco().Executa("UPDATE EMPRESA SET VERSAO = '1.01.022'");
    LogaSistema(local, Dados(), sessao, "DEMO", "12345", true);
    EXPECT_TRUE(sessao.Logado);
    EXPECT_EQ(sessao.MensagemAcesso, "");
    EXPECT_EQ(sessao.VersaoAtual, "1.01.022");
    EXPECT_EQ(local.ConsultaInteiro("SELECT ACESSOS FROM TB_USUARIO"), 4);

    TSessaoSistema semServidor;
    LogaSistema(local, ServidorAusente(), semServidor, "DEMO", "12345", true);
    EXPECT_TRUE(semServidor.Logado);
    EXPECT_EQ(semServidor.MensagemAcesso, "");
    EXPECT_EQ(semServidor.VersaoAtual, "");

    TSessaoSistema semInternet;
    LogaSistema(local, Dados(), semInternet, "DEMO", "12345", false);
    EXPECT_EQ(semInternet.VersaoAtual, "") << "sem Internet nada se pergunta";
}

// The same message is given for a wrong password of a known login and for an unknown login.
TEST_F(AcessoComServidorTest, SenhaErradaNoServidorPedeParaVerificarASenha) {
    // A refused password is not an unreachable server: the representative is told to check it.
    for (const auto& [login, senha] : {std::pair{"DEMO", "99999"}, std::pair{"NINGUEM", "12345"}}) {
        TSessaoSistema tentativa;
        LogaSistema(local, Dados(), tentativa, login, senha, true);
        EXPECT_EQ(tentativa.MensagemAcesso, "Erro ao autenticar no servidor:\nVerifique sua senha.") << login;
        EXPECT_FALSE(tentativa.Logado);
    }
    // Neither refused server login stores a user.
    EXPECT_EQ(local.ConsultaInteiro("SELECT COUNT(*) FROM TB_USUARIO"), 0);
}

// The login and password are set on the session directly, because ValidaConexaoServidor reads them
// from it.
TEST_F(AcessoComServidorTest, OutraVersaoNoServidorFalhaEAvisa) {
    servidor.Banco().Executa("UPDATE EMPRESA SET VERSAO = '1.01.022'");
    std::vector<std::string> mensagens;
    sessao.Login = "DEMO";
    sessao.Senha = "12345";
    ConexaoRest rest;
    EXPECT_FALSE(ValidaConexaoServidor(local, Dados(), rest, sessao, &mensagens));
    EXPECT_EQ(mensagens, (std::vector<std::string>{"VERSÃO DO SISTEMA DESATUALIZADA!",
                                                   "Versão instalada: 1.01.021", "Versão atual: 1.01.022"}));
    EXPECT_TRUE(sessao.Logado) << "os passos continuam depois da versão";

    // A fresh session going through LogaSistema fails with the parameters message, but VersaoAtual
    // still holds the server's version.
    TSessaoSistema login;
    LogaSistema(local, Dados(), login, "DEMO", "12345", true);
    EXPECT_EQ(login.MensagemAcesso, "Erro na inicialização dos parâmetros de conexão ao servidor.");
    EXPECT_EQ(login.VersaoAtual, "1.01.022");
}

} // namespace
} // namespace sisrep
