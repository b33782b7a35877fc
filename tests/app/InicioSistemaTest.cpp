/*
 * Checks the start-up steps of the program: whether the user's data must be refreshed on entry,
 * when the accesses warning shows, and how the company and user rows of a fresh local database
 * fill the session. The decision tests call the functions directly on a DadosUsuario built in
 * place. The database tests share a fixture that creates empty TB_EMPRESA and TB_USUARIO tables in
 * a temporary folder before each test, and each test inserts only the row it needs.
 */
#include "app/InicioSistema.h"
#include "common/TCriptografa.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

TEST(InicioSistema, DecisaoDeAtualizacaoAutomatica) {
    struct Caso {
        const char* atualizacao;
        int acessos;
        bool conectado;
        MotivoAtualizacao esperado;
    };
    // A blank stamp means no refresh was ever made, whatever the connection. Accesses over the
    // limit ask for a refresh even offline, while a stamp from an earlier day counts only when
    // connected. The time after the date does not matter: 12/12/2026 08:00:00 against today's
    // 12/12/2026 is the same day, and a leading blank does not make the stamp older.
    const Caso casos[] = {
        {"", 0, false, MotivoAtualizacao::SemAtualizacao},
        {"   ", 0, true, MotivoAtualizacao::SemAtualizacao},
        {"12/12/2026 08:00:00", 15, true, MotivoAtualizacao::Nenhum}, // equal to the limit: no refresh
        {"12/12/2026 08:00:00", 16, false, MotivoAtualizacao::AcessosExcedidos},
        {"11/12/2026 08:00:00", 3, true, MotivoAtualizacao::DataAntiga},
        {"11/12/2026 08:00:00", 3, false, MotivoAtualizacao::Nenhum},
        {" 12/12/2026", 3, true, MotivoAtualizacao::Nenhum},
    };
    for (const auto& caso : casos) {
        DadosUsuario usuario;
        usuario.Atualizacao = caso.atualizacao;
        usuario.Acessos = caso.acessos;
        // The limit of 15 and today's date 12/12/2026 are the same for every case, and the failure
        // message names the case that failed.
        EXPECT_EQ(DecideAtualizacao(usuario, 15, "12/12/2026", caso.conectado), caso.esperado)
            << '"' << caso.atualizacao << "\" acessos " << caso.acessos;
    }
}

TEST(InicioSistema, AvisoDeAcessosExcedidosEmQualquerAtualizacaoDecidida) {
    struct Caso {
        int acessos;
        MotivoAtualizacao motivo;
        bool avisa;
    };
    // A warning comes only from a decided refresh with accesses above the limit: 16 against 15
    // warns for every reason except Nenhum, and 15 never warns.
    for (const auto& caso :
         {Caso{16, MotivoAtualizacao::AcessosExcedidos, true},
          Caso{16, MotivoAtualizacao::SemAtualizacao, true}, Caso{16, MotivoAtualizacao::DataAntiga, true},
          Caso{15, MotivoAtualizacao::SemAtualizacao, false}, Caso{16, MotivoAtualizacao::Nenhum, false}}) {
        DadosUsuario usuario;
        usuario.Acessos = caso.acessos;
        EXPECT_EQ(AvisaAcessosExcedidos(usuario, 15, caso.motivo), caso.avisa) << caso.acessos;
    }
}

class EmpresaTest : public ::testing::Test {
protected:
    // Both tables start empty in each test, so a test sees only the rows it inserts.
    void SetUp() override {
        conexao.Executa(
            "CREATE TABLE TB_EMPRESA (RAZAO VARCHAR(200), FONE VARCHAR(30), EMAIL VARCHAR(150), SITE "
            "VARCHAR(50), "
            "ENDERECO VARCHAR(80), CIDADE VARCHAR(40), ESTADO VARCHAR(2), CEP VARCHAR(9), DDG VARCHAR(15), "
            "BAIRRO VARCHAR(40), VALIDAENTRADA VARCHAR(1), USAADICIONALESTADO VARCHAR(1), MOSTRAESTOQUEREAL "
            "VARCHAR(1), DESCONTOPROMOCAO VARCHAR(1), TAMANHOCODIGOPRODUTO INTEGER, LIMITEACESSOS INTEGER, "
            "DECIMAISARRED INTEGER, PRAZOLIVRE VARCHAR(1), LINKOFERTAS VARCHAR(255), VERCLIENTES "
            "VARCHAR(01), "
            "LAYOUTPEDIDOS INTEGER);"
            "CREATE TABLE TB_USUARIO (CODIGO REAL, NOME VARCHAR(100), LOGIN VARCHAR(20), SENHA VARCHAR(20), "
            "ATUALIZACAO VARCHAR(25), SUPERVISOR VARCHAR(1), ACESSOS INTEGER, PERCPRECO REAL)");
    }
    // This member is declared before conexao so that the folder exists when the connection is
    // built from its DADOS.FRM path, because members are built in declaration order.
    test::PastaTemporaria pasta;
    Conexao conexao{pasta.Arquivo("DADOS.FRM"), true};
};

TEST_F(EmpresaTest, SemLinhaValemOsPadroes) {
    TSessaoSistema sessao;
    // These values differ from the defaults, so the test shows that CarregaEmpresa overwrites them
    // when TB_EMPRESA has no row.
    sessao.DecimaisArred = 4;
    sessao.LimiteAcessos = 99;
    CarregaEmpresa(conexao, sessao);
    EXPECT_EQ(sessao.LimiteAcessos, 15);
    EXPECT_EQ(sessao.DecimaisArred, 2);
    EXPECT_EQ(sessao.TamanhoCodigoProduto, 20);
    EXPECT_EQ(sessao.MostraEstoqueReal, "S");
    EXPECT_TRUE(sessao.PrazoLivre);
    EXPECT_FALSE(sessao.ValidaEntrada);
    EXPECT_EQ(sessao.EnderecoEmpresa, "");
    // With no TB_USUARIO row there is no user to apply.
    EXPECT_FALSE(LeUsuario(conexao).has_value());
}

TEST_F(EmpresaTest, ComLinhaLeBandeirasEnderecoEFone) {
    conexao.Executa(
        "INSERT INTO TB_EMPRESA VALUES ('Distribuidora', '(11) 4004-0000', 'vendas@dist.com.br', "
        "'www.dist.com.br', 'Rua A, 10', 'Campinas', 'SP', '13000-000', ' 0800 123 ', 'Centro', 'S', "
        "'N', 'M', 'S', 15, 30, 3, 'N', 'http://ofertas', 'S', 2)");
    TSessaoSistema sessao;
    CarregaEmpresa(conexao, sessao);
    EXPECT_TRUE(sessao.ValidaEntrada);
    EXPECT_FALSE(sessao.UsaAdicionalEstado);
    EXPECT_EQ(sessao.MostraEstoqueReal, "M");
    EXPECT_TRUE(sessao.DescontoPromocao);
    EXPECT_EQ(sessao.TamanhoCodigoProduto, 15);
    EXPECT_EQ(sessao.LimiteAcessos, 30);
    EXPECT_EQ(sessao.DecimaisArred, 3);
    EXPECT_FALSE(sessao.PrazoLivre);
    EXPECT_TRUE(sessao.VerClientes);
    EXPECT_EQ(sessao.LayoutPedidos, 2);
    // The address joins street and district, then city, state and CEP, separated by dashes. In the
    // phone line below, the DDG loses its surrounding blanks, so ' 0800 123 ' becomes '0800 123'.
    EXPECT_EQ(sessao.EnderecoEmpresa, "Rua A, 10 Centro - Campinas - SP - CEP 13000-000");
    EXPECT_EQ(sessao.FoneEmpresa,
              "Fone: (11) 4004-0000 - DDG: 0800 123 - E-mail: vendas@dist.com.br - Site: www.dist.com.br");
}

TEST_F(EmpresaTest, UsuarioComSenhaDecifrada) {
    // The password is stored as CriptografaTexto output through the :SENHA parameter, and
    // AplicaUsuario must give back the plain text.
    conexao.Prepara("INSERT INTO TB_USUARIO VALUES (42, 'Ana', 'ana', :SENHA, '01/12/2026', 'N', 3, 1.5)")
        .Texto(":SENHA", CriptografaTexto("s3nh@"))
        .Executa();
    const auto usuario = LeUsuario(conexao);
    ASSERT_TRUE(usuario.has_value());
    TSessaoSistema sessao;
    AplicaUsuario(sessao, *usuario);
    EXPECT_EQ(sessao.Senha, "s3nh@");
    EXPECT_EQ(sessao.CodigoVendedor, 42);
    EXPECT_EQ(sessao.DataAtualizacao, "01/12/2026");
    EXPECT_EQ(
        TituloJanelaPrincipal(sessao.NomeVendedor, usuario->Atualizacao),
        "Sistema de representante versão 1.01.021 - Brelond - Representante: Ana - Atualizado em 01/12/2026");
    // The stamp a run leaves is kept to the millisecond for the server; the title shows the second.
    EXPECT_EQ(TituloJanelaPrincipal("Ana", std::string("01/12/2026 10:05:07.123")),
              "Sistema de representante versão 1.01.021 - Brelond - Representante: Ana - Atualizado em "
              "01/12/2026 10:05:07");
}

} // namespace
} // namespace sisrep
