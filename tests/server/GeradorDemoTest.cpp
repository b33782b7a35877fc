/*
 * Checks the reference server's demo data generator: that the seed alone fixes the generated data,
 * that the documents and login it writes are valid, and that no stored moment lies after the
 * moment of generation under a fixed clock. Each test generates into a new database in its own
 * temporary folder, so no state is shared between tests or loop passes. Generation is driven by an
 * OpcoesDemo holding the product and client counts and, where set, the seed;
 * GeradorDemo(...).Gera() writes everything in one call, and the tests then read it back with SQL.
 */
#include "GeradorDemo.h"
#include "EsquemaServidor.h"
#include "RelogioServidor.h"
#include "common/Relogio.h"
#include "customers/ValidacaoDocumentos.h"
#include "database/Conexao.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

// The data of a store as one text, without the moments of generation.
std::string Conteudo(std::uint64_t semente) {
    test::PastaTemporaria pasta;
    Conexao banco(pasta.Arquivo("servidor.db"), true);
    servidor::OpcoesDemo opcoes;
    opcoes.produtos = 40;
    opcoes.clientes = 24;
    opcoes.semente = semente;
    servidor::GeradorDemo(banco, opcoes).Gera();
    std::string texto;
    // Each query joins a row's columns into one text and orders the rows, so two stores compare as
    // one string; the generation moments are left out because they differ between runs.
    for (const char* consulta :
         {"SELECT PR_CODPRO || PR_DESCRI2 || PR_PRECO || COALESCE(PR_SIMILAR, '') FROM PRODUTOS ORDER BY 1",
          "SELECT CL_SEQCLI || CL_CGCPF || CL_RAZAO || CL_ESTADO || CL_INSC_ES FROM CLIENTES ORDER BY "
          "CL_SEQCLI",
          "SELECT PD_NUMPED || PD_CODCLI || PD_VLRTOT FROM PEDIDOS ORDER BY PD_NUMPED",
          "SELECT CODIGO_KIT || CODIGO_COMPONENTE FROM COMPONENTES ORDER BY 1"}) {
        auto comando = banco.Prepara(consulta);
        while (comando.Proxima())
            texto += comando.TextoColuna(0) + "\n";
    }
    return texto;
}

TEST(GeradorDemo, MesmaSementeMesmosDados) {
    const auto primeiro = Conteudo(3);
    EXPECT_EQ(primeiro, Conteudo(3));
    // A different seed must change at least some of the data, so the seed actually reaches the
    // generator.
    EXPECT_NE(primeiro, Conteudo(4));
}

TEST(GeradorDemo, DocumentosValidosELoginDeDemonstracao) {
    test::PastaTemporaria pasta;
    Conexao banco(pasta.Arquivo("servidor.db"), true);
    servidor::RegistraHoje(banco);
    servidor::OpcoesDemo opcoes;
    opcoes.produtos = 30;
    opcoes.clientes = 60;
    servidor::GeradorDemo(banco, opcoes).Gera();
    EXPECT_EQ(
        banco.ConsultaInteiro("SELECT COUNT(*) FROM VENDEDORES WHERE LOGIN = 'DEMO' AND SENHA = '12345'"), 1);
    EXPECT_EQ(banco.ConsultaInteiro("SELECT COUNT(*) FROM ESTADOS"), 27);
    EXPECT_EQ(banco.ConsultaInteiro("SELECT COUNT(*) FROM PRODUTOS"), 30);
    EXPECT_EQ(banco.ConsultaInteiro("SELECT COUNT(*) FROM EMPRESA WHERE VERSAO = '1.01.021'"), 1);
    // At least one receivable document already has a due date before today.
    EXPECT_GT(banco.ConsultaInteiro("SELECT COUNT(*) FROM DOCUMENTOS WHERE CR_DATVEN < date(hoje())"), 0);
    auto clientes = banco.Prepara("SELECT CL_FISJUR, CL_CGCPF, CL_ESTADO, CL_INSC_ES FROM CLIENTES");
    int verificados = 0;
    while (clientes.Proxima()) {
        // Rows with CL_FISJUR "J" are checked as CNPJ and get the state registration check against
        // their state; all the others are checked as CPF.
        const bool juridica = clientes.TextoColuna(0) == "J";
        EXPECT_TRUE(ValidaCNPJCPF(clientes.TextoColuna(1), juridica ? moCNPJ : moCPF))
            << clientes.TextoColuna(1);
        if (juridica) {
            EXPECT_TRUE(ValidaInscricaoEstadual(clientes.TextoColuna(3), clientes.TextoColuna(2)))
                << clientes.TextoColuna(2) << " " << clientes.TextoColuna(3);
        }
        ++verificados;
    }
    // Every one of the 60 clients was checked, so none was skipped.
    EXPECT_EQ(verificados, 60);
    // Some companies have the alphanumeric CNPJ, whose check digits the loop above verified.
    EXPECT_GT(banco.ConsultaInteiro(
                  "SELECT COUNT(*) FROM CLIENTES WHERE CL_FISJUR = 'J' AND CL_CGCPF GLOB '*[A-Z]*'"),
              0);
}

TEST(GeradorDemo, NenhumCarimboDepoisDoMomentoDaGeracao) {
    // Before 08:00 a stamp of "today 08:00" lay in the future and every incremental load fetched it again.
    for (const char* agora : {"2026-12-31 07:30:00", "2028-02-29 00:20:00", "2027-01-01 23:50:00"}) {
        RelogioFixo relogio(agora);
        test::PastaTemporaria pasta;
        Conexao banco(pasta.Arquivo("servidor.db"), true);
        servidor::OpcoesDemo opcoes;
        opcoes.produtos = 200;
        opcoes.clientes = 30;
        servidor::GeradorDemo(banco, opcoes).Gera();
        // The limit is the generation moment cut to the minute plus ":59.999", e.g. "2026-12-31
        // 07:30" becomes "2026-12-31 07:30:59.999", so any stamp within that minute passes; the
        // check compares text, so the columns must use the same ISO form.
        const std::string limite = LeMomento(agora)->SomaDias(0).Iso().substr(0, 16) + ":59.999";
        for (const char* consulta :
             {"SELECT MAX(ALTERACAO) FROM PRODUTOS", "SELECT MAX(EXCLUSAO) FROM PRODUTOS_EXCLUIDOS",
              "SELECT MAX(PD_RECEBIDO) FROM PEDIDOS", "SELECT MAX(AG_DATA_CADASTRO) FROM AGENDA"}) {
            auto comando = banco.Prepara(consulta);
            ASSERT_TRUE(comando.Proxima());
            EXPECT_LE(comando.TextoColuna(0), limite) << agora << ": " << consulta;
            // The lower bound is 366 days before generation, so the stamps were not pushed far
            // into the past to satisfy the upper bound.
            EXPECT_GE(comando.TextoColuna(0), LeMomento(agora)->SomaDias(-366).Iso())
                << agora << ": " << consulta;
        }
    }
}

} // namespace
} // namespace sisrep
