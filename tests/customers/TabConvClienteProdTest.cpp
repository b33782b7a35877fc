// A customer's own product codes against the reference server: every change goes to the server first
// and is written locally only when accepted; the next synchronisation brings the server's pairs back.
#include "customers/TabConvClienteProd.h"
#include "../server/ServidorDeTeste.h"
#include "common/TCriptografa.h"
#include "customers/ImportacaoConversoes.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace sisrep {
namespace {

class TabConvClienteProdTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SISREP_OFFLINE", "0", 1);
        s_pasta = new test::PastaTemporaria;
        s_servidor = new test::ServidorDeTeste;
        s_local = new Conexao(test::CopiaBancoAtual(s_pasta->Pasta()));
        const auto sessao =
            test::SincronizaBancoDemo(*s_local, s_pasta->Pasta(), *s_servidor, "ESTACAO-CONV");
        ASSERT_TRUE(sessao);
        s_sessao = new TSessaoSistema(*sessao);
    }
    static void TearDownTestSuite() {
        delete s_sessao;
        delete s_local;
        delete s_servidor;
        delete s_pasta;
    }

    void SetUp() override {
        setenv("SISREP_OFFLINE", "0", 1);
        s_servidor->Http().LimpaFalhas();
        // A customer of the demo representative without a program of its own, and two products.
        Comando cliente =
            s_local->Prepara("SELECT CAST(CODIGO AS INTEGER) FROM TB_CLIENTE ORDER BY CODIGO LIMIT 1");
        ASSERT_TRUE(cliente.Proxima());
        m_cliente = cliente.InteiroColuna(0);
        Comando produtos = s_local->Prepara("SELECT CODIGO FROM TB_PRODUTO ORDER BY CODIGO LIMIT 4");
        while (produtos.Proxima())
            m_produtos.push_back(produtos.TextoColuna(0));
        ASSERT_EQ(m_produtos.size(), 4u);
        Limpa();
    }

    // Both sides start without pairs for the customer.
    void Limpa() {
        s_local->Prepara("DELETE FROM TB_CONVCLIENTEPROD WHERE IDCLIENTE = ?")
            .Inteiro(1, m_cliente)
            .Executa();
        s_servidor->Banco()
            .Prepara("DELETE FROM CONVCLIENTEPROD WHERE IDCLIENTE = ?")
            .Inteiro(1, m_cliente)
            .Executa();
    }

    std::vector<std::string> Local() {
        std::vector<std::string> pares;
        for (const ConversaoProduto& c : ListaConversoes(*s_local, m_cliente))
            pares.push_back(c.CODPROD + "=" + c.CODPRODCLIN);
        return pares;
    }

    std::vector<std::string> NoServidor() {
        std::vector<std::string> pares;
        Comando c = s_servidor->Banco().Prepara(
            "SELECT CODPROD, CODCLINPROD FROM CONVCLIENTEPROD WHERE IDCLIENTE = ? ORDER BY CODPROD");
        c.Inteiro(1, m_cliente);
        while (c.Proxima())
            pares.push_back(c.TextoColuna(0) + "=" + c.TextoColuna(1));
        return pares;
    }

    DesfechoConversao Aplica(bool inclusao, const std::string& produto, const std::string& codigo,
                             DadosConexao dados = s_servidor->Dados()) {
        int preferido = 1;
        ServidorConversoes servidor(std::move(dados), preferido, "VENDEDOR");
        return AplicaConversao(*s_local, servidor, m_cliente, inclusao, produto, codigo);
    }

    static inline test::PastaTemporaria* s_pasta = nullptr;
    static inline test::ServidorDeTeste* s_servidor = nullptr;
    static inline Conexao* s_local = nullptr;
    static inline TSessaoSistema* s_sessao = nullptr;
    std::int64_t m_cliente = 0;
    std::vector<std::string> m_produtos;
};

TEST_F(TabConvClienteProdTest, AceitoRecusadoEDeVoltaNaSincronizacao) {
    const std::string& a = m_produtos[0];
    const std::string& b = m_produtos[1];
    EXPECT_EQ(Aplica(true, a, "MEU-1").Situacao, SituacaoConversao::Gravada);
    EXPECT_EQ(Local(), std::vector<std::string>{a + "=MEU-1"});
    EXPECT_EQ(NoServidor(), std::vector<std::string>{a + "=MEU-1"});

    // The customer's code already names another product: refused, and nothing changes here.
    EXPECT_EQ(Aplica(true, b, "MEU-1").Situacao, SituacaoConversao::Recusada);
    EXPECT_EQ(Local(), std::vector<std::string>{a + "=MEU-1"});
    EXPECT_EQ(Aplica(true, "NAO-EXISTE", "MEU-9").Situacao, SituacaoConversao::Recusada);

    // A second save of the same product changes its code (mode "A"): still one row.
    EXPECT_TRUE(ClienteTemConversao(*s_local, m_cliente, a));
    EXPECT_EQ(Aplica(true, a, "MEU-2").Situacao, SituacaoConversao::Gravada);
    EXPECT_EQ(Aplica(true, b, "MEU-3").Situacao, SituacaoConversao::Gravada);
    EXPECT_EQ(Local(), (std::vector<std::string>{a + "=MEU-2", b + "=MEU-3"}));

    EXPECT_EQ(Aplica(false, b, "MEU-3").Situacao, SituacaoConversao::Gravada);
    EXPECT_EQ(Local(), std::vector<std::string>{a + "=MEU-2"});
    EXPECT_EQ(Aplica(false, b, "MEU-3").Situacao, SituacaoConversao::Recusada)
        << "nada a excluir no servidor";
    EXPECT_EQ(Aplica(true, b, "MEU-3").Situacao, SituacaoConversao::Gravada);

    // The server's answer is lost after it deleted the pair: its message comes back and the local
    // table stays as it was; the next synchronisation makes it the server's again.
    s_servidor->Http().DefineFalha("IncluirouExcluirTabConvClienteProdJSON", servidor::TipoFalha::Erro500);
    const DesfechoConversao falha = Aplica(false, a, "MEU-2");
    EXPECT_EQ(falha.Situacao, SituacaoConversao::ErroServidor);
    EXPECT_NE(falha.Mensagem.find("Falha simulada em IncluirouExcluirTabConvClienteProdJSON"),
              std::string::npos)
        << falha.Mensagem;
    s_servidor->Http().LimpaFalhas();
    EXPECT_EQ(Local(), (std::vector<std::string>{a + "=MEU-2", b + "=MEU-3"}));
    EXPECT_EQ(NoServidor(), std::vector<std::string>{b + "=MEU-3"});

    // No Internet, no server: nothing sent, nothing written.
    setenv("SISREP_OFFLINE", "1", 1);
    EXPECT_EQ(Aplica(true, m_produtos[2], "MEU-5").Situacao, SituacaoConversao::SemInternet);
    setenv("SISREP_OFFLINE", "0", 1);
    DadosConexao fechado = s_servidor->Dados();
    fechado.portaA = fechado.portaB = CriptografaTexto("1");
    EXPECT_EQ(Aplica(true, m_produtos[2], "MEU-5", fechado).Situacao, SituacaoConversao::SemServidor);
    EXPECT_EQ(Local().size(), 2u);

    ASSERT_TRUE(test::SincronizaBancoDemo(*s_local, s_pasta->Pasta(), *s_servidor, "ESTACAO-CONV"));
    EXPECT_EQ(Local(), std::vector<std::string>{b + "=MEU-3"});
}

TEST_F(TabConvClienteProdTest, ListaEBuscaDeProdutos) {
    ASSERT_EQ(Aplica(true, m_produtos[0], "ABC-1").Situacao, SituacaoConversao::Gravada);
    ASSERT_EQ(Aplica(true, m_produtos[1], "XYZ-2").Situacao, SituacaoConversao::Gravada);
    EXPECT_EQ(ListaConversoes(*s_local, m_cliente, {"", "", "XYZ"}).size(), 1u);
    EXPECT_EQ(CondicaoConversoes({"A'B", "Ção", ""}),
              "(IDCLIENTE = :IDCLIENTE) AND (CODPROD LIKE '%A''B%') AND (DESCRICAO_BUSCA LIKE '%Cao%')");
    // The product search finds by the customer's own code too, with that code beside it.
    const auto achados = BuscaProdutosConversao(*s_local, m_cliente, "XYZ-2", "");
    ASSERT_EQ(achados.size(), 1u);
    EXPECT_EQ(achados[0].CODIGO, m_produtos[1]);
    EXPECT_EQ(achados[0].CODPRODCLIN, "XYZ-2");
    EXPECT_EQ(IdClienteConversao(0, 123), 123) << "sem cliente, o código do representante";
    EXPECT_EQ(IdClienteConversao(45, 123), 45);
}

TEST_F(TabConvClienteProdTest, ImportacaoDeParesComErrosPorLinha) {
    OpcoesImportacao opcoes; // every removal on
    const std::string& a = m_produtos[0];
    const std::string& b = m_produtos[1];
    const std::string& c = m_produtos[2];
    const std::vector<std::string> linhas = {
        a + ";C-1",                                        // 1
        "",                                                // 2
        b + ";C-2",                                        // 3
        "X;Y;Z",                                           // 4 two delimiters
        "SEM DELIMITADOR",                                 // 5
        std::string(20, '9') + ";" + std::string(20, '8'), // 6 both too long
        "." + b + "-;C-2 ",                                // 7 b again: lines 3 and 7 refused
        "NAOEXISTE;C-4",                                   // 8
        b + ";C-9",                                        // 9 a third b is taken
        "/" + c + "\\;  c/5  ", // 10 the removals clean the product, the customer's code stays as written
    };
    const ResultadoConversoes r = ValidaImportacaoConversoes(*s_local, linhas, opcoes, "/tmp/conversoes.txt");
    std::vector<std::string> pares;
    for (const ParConversao& p : r.Pares)
        pares.push_back(std::to_string(p.LINHA) + ":" + p.CODPROD + "=" + p.CODPRODCLIN);
    EXPECT_EQ(pares, (std::vector<std::string>{"1:" + a + "=C-1", "9:" + b + "=C-9", "10:" + c + "=  c/5"}));
    std::vector<std::string> erros;
    for (const ErroImportacao& e : r.Erros)
        erros.push_back(std::to_string(e.LINHA) + ":" + e.ERRO);
    EXPECT_EQ(erros, (std::vector<std::string>{
                         "2:Linha em Branco", "3:Produto duplicado na Linha : 7",
                         "4:Erro com o Delimitador de linha", "5:Erro com o Delimitador de linha",
                         "6:Erro com o Tamanho do Código Produto.", "6:Erro com o Tamanho do Código Cliente.",
                         "7:Produto duplicado na Linha : 3", "8:Produto não existe."}));
    EXPECT_EQ(r.Erros.front().ARQUIVO, "conversoes.txt");

    // The pairs go to the server; one it refuses (the customer code already names another product)
    // becomes an error row and the others are kept.
    ASSERT_EQ(Aplica(true, m_produtos[3], "C-9").Situacao, SituacaoConversao::Gravada);
    int preferido = 1;
    ServidorConversoes servidor(s_servidor->Dados(), preferido, "VENDEDOR");
    const DesfechoImportacaoConversoes d =
        ImportaConversoes(*s_local, servidor, m_cliente, r.Pares, "/tmp/conversoes.txt");
    EXPECT_TRUE(d.Executada) << d.Mensagem;
    EXPECT_EQ(d.Gravadas, 2);
    ASSERT_EQ(d.Erros.size(), 1u);
    EXPECT_EQ(d.Erros[0].LINHA, 9);
    EXPECT_EQ(d.Erros[0].ERRO, "(" + b + ") Conversão recusada pelo servidor.");
    EXPECT_EQ(Local(), (std::vector<std::string>{a + "=C-1", c + "=  c/5", m_produtos[3] + "=C-9"}));
    EXPECT_EQ(NoServidor(), Local());
    EXPECT_TRUE(d.Substituidas.empty());

    // A second file: a's code replaced is listed, c's same code is no replacement.
    const DesfechoImportacaoConversoes outra =
        ImportaConversoes(*s_local, servidor, m_cliente, {{2, a, "C-7"}, {5, c, "  c/5"}}, "/tmp/outra.txt");
    EXPECT_EQ(outra.Gravadas, 2);
    ASSERT_EQ(outra.Substituidas.size(), 1u);
    EXPECT_EQ(outra.Substituidas[0].LINHA, 2);
    EXPECT_EQ(outra.Substituidas[0].ERRO, "(" + a + ") Código do cliente C-1 substituído por C-7.");
    EXPECT_EQ(outra.Substituidas[0].ARQUIVO, "outra.txt");
    EXPECT_EQ(Local(), (std::vector<std::string>{a + "=C-7", c + "=  c/5", m_produtos[3] + "=C-9"}));
}

} // namespace
} // namespace sisrep
