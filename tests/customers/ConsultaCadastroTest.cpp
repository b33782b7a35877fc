/*
 * Tests the customer registry search that runs against a test server. CondicaoCadastro turns a
 * filter into an optional SQL condition, ConsultaCadastro sends that condition with the synced
 * session, and InterpretaConsultaCadastro turns the result into the message the user sees. One
 * temporary folder, one server and one synced session are built once in SetUpTestSuite and shared
 * by every test. Each test clears the server's injected HTTP failures before it runs. Expected
 * values are read straight from the server's database, so the tests rely on the demo data's
 * customers 3 and 5 and on its alphanumeric CNPJs.
 */
#include "customers/ConsultaCadastro.h"
#include "../server/ServidorDeTeste.h"
#include "customers/DocumentoFiscal.h"
#include "database/Conexao.h"
#include "support/BancoAtual.h"
#include "support/BancoSincronizado.h"
#include "support/PastaTemporaria.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>

namespace sisrep {
namespace {

TEST(CondicaoCadastroTest, SemCampoPreenchidoNaoHaCondicao) {
    // A filter that is empty, or holds only blanks and the tax-number mask's separators, gives no
    // condition; one filled field, such as the state, is enough.
    EXPECT_FALSE(CondicaoCadastro({}));
    EXPECT_FALSE(CondicaoCadastro({" ", "  .   .   /    -  ", " ", ""}));
    EXPECT_TRUE(CondicaoCadastro({"", "", "", "SP"}));
}

// The registry on the reference server, asked through the worker's own connections.
class ConsultaCadastroTest : public ::testing::Test {
protected:
    // The local copy of the current database is synced with the server under a workstation name,
    // and the returned session is kept for the whole suite; if no session comes back, every test
    // stops at the assertion in SetUp.
    static void SetUpTestSuite() {
        s_pasta = std::make_unique<test::PastaTemporaria>();
        s_servidor = std::make_unique<test::ServidorDeTeste>();
        Conexao local(test::CopiaBancoAtual(s_pasta->Pasta()));
        s_sessao = test::SincronizaBancoDemo(local, s_pasta->Pasta(), *s_servidor, "ESTACAO-CADASTRO");
    }
    static void TearDownTestSuite() {
        // The server is released before the temporary folder, the reverse of the order in which
        // they were created.
        s_servidor.reset();
        s_pasta.reset();
    }
    void SetUp() override {
        ASSERT_TRUE(s_sessao);
        // Failures injected by an earlier test, such as an omitted column or an error 500, would
        // otherwise still be active on the shared server.
        s_servidor->Http().LimpaFalhas();
    }

    ResultadoConsultaCadastro Consulta(const FiltroCadastro& filtro) {
        ParametrosConsultaCadastro p;
        p.caminhoBanco = s_pasta->Pasta() + "DADOS.FRM";
        p.dados = s_servidor->Dados();
        p.sessao = *s_sessao;
        // A filter that yields no condition is sent as an empty string.
        p.Condicao = CondicaoCadastro(filtro).value_or("");
        return ConsultaCadastro(p);
    }

    std::vector<double> Codigos(const FiltroCadastro& filtro) {
        const auto r = Consulta(filtro);
        // Any message from interpreting the result fails the test, so a failed search is never
        // mistaken for an empty list of codes.
        EXPECT_EQ(InterpretaConsultaCadastro(r).Mensagem, "");
        std::vector<double> codigos;
        for (const auto& l : r.Linhas)
            codigos.push_back(l.CL_SEQCLI);
        return codigos;
    }

    std::string Servidor(const std::string& sql) {
        Comando c = s_servidor->Banco().Prepara(sql);
        // Gives the first column of the first row, or an empty string when the query returns no
        // row.
        return c.Proxima() ? c.TextoColuna(0) : std::string();
    }

    static inline std::unique_ptr<test::PastaTemporaria> s_pasta;
    static inline std::unique_ptr<test::ServidorDeTeste> s_servidor;
    static inline std::optional<TSessaoSistema> s_sessao;
};

TEST_F(ConsultaCadastroTest, CamposCombinadosEncontramOsClientes) {
    const std::string cnpj = Servidor("SELECT CL_CGCPF FROM CLIENTES WHERE CL_SEQCLI = 3");
    const std::string uf = Servidor("SELECT CL_ESTADO FROM CLIENTES WHERE CL_SEQCLI = 3");
    const std::string cidade = Servidor("SELECT CL_CIDADE FROM CLIENTES WHERE CL_SEQCLI = 3");
    std::string digitos;
    for (const char c : cnpj)
        if (c >= '0' && c <= '9')
            digitos += c;
    // Customer 3's CNPJ alone finds it, whether masked or bare. Adding its own city and state
    // still finds only it. A different state (RJ when its own is SP, otherwise SP) finds no one.
    EXPECT_EQ(Codigos({"", cnpj, "", ""}), std::vector<double>{3});
    EXPECT_EQ(Codigos({"", digitos, "", ""}), std::vector<double>{3}) << "sem separadores";
    EXPECT_EQ(Codigos({"", cnpj, cidade, uf}), std::vector<double>{3});
    EXPECT_EQ(Codigos({"", cnpj, "", uf == "SP" ? "RJ" : "SP"}), std::vector<double>{});
    // Two words in any order, in the company or the trade name.
    const auto porNome = Codigos({" 3   LTDA", "", "", ""});
    // The name words may match other customers too, so only the presence of customer 3 is checked.
    EXPECT_NE(std::find(porNome.begin(), porNome.end(), 3.0), porNome.end());
    const auto porEstado = Codigos({"", "", "", "SP"});
    // The state filter must return exactly as many rows as the server counts in SP.
    EXPECT_EQ(static_cast<std::int64_t>(porEstado.size()),
              s_servidor->Banco().ConsultaInteiro("SELECT COUNT(*) FROM CLIENTES WHERE CL_ESTADO = 'SP'"));
}

// The demo's alphanumeric CNPJs: found however the number is typed, masked or bare, in any case.
TEST_F(ConsultaCadastroTest, CnpjAlfanumericoDigitadoDeQualquerForma) {
    const std::string cnpj =
        Servidor("SELECT CL_CGCPF FROM CLIENTES WHERE CL_CGCPF GLOB '*[A-Z]*' ORDER BY CL_SEQCLI LIMIT 1");
    // The first customer whose CNPJ holds an uppercase letter; the assertion requires that the
    // stored text is already in written form.
    ASSERT_EQ(FormataDocumento(cnpj), cnpj);
    const double codigo =
        std::stod(Servidor("SELECT CL_SEQCLI FROM CLIENTES WHERE CL_CGCPF = '" + cnpj + "'"));
    const auto minusculo = [](std::string texto) {
        for (char& c : texto)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return texto;
    };
    const std::string bare = CaracteresDocumento(cnpj);
    // The masked form, the bare form and the lowercase version of each must all find the same
    // single customer.
    for (const std::string& texto : {cnpj, bare, minusculo(cnpj), minusculo(bare)})
        EXPECT_EQ(Codigos({"", texto, "", ""}), std::vector<double>{codigo}) << texto;
}

TEST_F(ConsultaCadastroTest, TextoHostilNaoMudaOSqlDoServidor) {
    const auto total = s_servidor->Banco().ConsultaInteiro("SELECT COUNT(*) FROM CLIENTES");
    // Each text goes into the company name, the CNPJ and the city in turn. Any search that yields
    // a condition must finish without a message and without rows.
    for (const std::string texto : {"'; DROP TABLE CLIENTES; --", "--", "x') OR ('1'='1", "O'BRIEN", "/*"}) {
        for (int campo = 0; campo < 3; ++campo) {
            FiltroCadastro filtro;
            (campo == 0 ? filtro.Razao : campo == 1 ? filtro.CNPJ : filtro.Cidade) = texto;
            if (!CondicaoCadastro(filtro))
                continue; // "--" alone is only the tax number's separators
            const auto r = Consulta(filtro);
            EXPECT_EQ(InterpretaConsultaCadastro(r).Mensagem, "") << texto << " no campo " << campo;
            EXPECT_TRUE(r.Linhas.empty()) << texto << " no campo " << campo;
        }
    }
    // "%" typed as the company name matches every customer; the final count shows the table is
    // untouched.
    EXPECT_EQ(Codigos({"%", "", "", ""}).size(), static_cast<std::size_t>(total)) << "% é padrão";
    EXPECT_EQ(s_servidor->Banco().ConsultaInteiro("SELECT COUNT(*) FROM CLIENTES"), total);
}

TEST_F(ConsultaCadastroTest, ColunasAtrasoEObservacao) {
    // Type 'N' makes customer 5's Obs column read "NEGATIVADO", while customer 3 keeps an empty
    // Obs. The update stays on the shared server after this test.
    s_servidor->Banco().Executa("UPDATE CLIENTES SET CL_TIPO = 'N' WHERE CL_SEQCLI = 5");
    const std::string cnpj5 = Servidor("SELECT CL_CGCPF FROM CLIENTES WHERE CL_SEQCLI = 5");
    const auto r = Consulta({"", cnpj5, "", ""});
    ASSERT_EQ(r.Linhas.size(), 1u);
    EXPECT_EQ(r.Linhas[0].Obs, "NEGATIVADO");
    EXPECT_EQ(r.Linhas[0].CL_RAZAO, Servidor("SELECT CL_RAZAO FROM CLIENTES WHERE CL_SEQCLI = 5"));
    EXPECT_EQ(r.Linhas[0].VD_NOMVEN, Servidor("SELECT VD_NOMVEN FROM VENDEDORES V JOIN CLIENTES C ON "
                                              "C.CL_REPRES = V.VD_CODVEN WHERE C.CL_SEQCLI = 5"));
    // DOCOUMENTOS must equal the server's count of customer 5's documents due before today.
    EXPECT_EQ(r.Linhas[0].DOCOUMENTOS,
              s_servidor->Banco().ConsultaInteiro(
                  "SELECT COUNT(*) FROM DOCUMENTOS WHERE CR_CODCLI = 5 AND CR_DATVEN < date(hoje())"));
    const std::string cnpj3 = Servidor("SELECT CL_CGCPF FROM CLIENTES WHERE CL_SEQCLI = 3");
    EXPECT_EQ(Consulta({"", cnpj3, "", ""}).Linhas.at(0).Obs, "");
}

TEST_F(ConsultaCadastroTest, RespostaSemColunaEServidorForaDoAr) {
    // When the JSON answer lacks the column, no rows are returned and the message names the
    // missing column.
    s_servidor->Http().OmiteColuna("BuscaCadastroNovoJSON", "DOCOUMENTOS");
    auto r = Consulta({"", "", "", "SP"});
    EXPECT_TRUE(r.Linhas.empty());
    EXPECT_EQ(InterpretaConsultaCadastro(r).Mensagem,
              "Erro ao consultar os clientes: Coluna DOCOUMENTOS ausente na resposta do servidor.");

    s_servidor->Http().LimpaFalhas();
    s_servidor->Http().DefineFalha("BuscaCadastroNovoJSON", servidor::TipoFalha::Erro500);
    r = Consulta({"", "", "", "SP"});
    // rfind with position 0 is a starts-with check, because the rest of the message is not fixed.
    EXPECT_EQ(InterpretaConsultaCadastro(r).Mensagem.rfind("Erro ao consultar os clientes: ", 0), 0u);

    ParametrosConsultaCadastro p;
    p.caminhoBanco = s_pasta->Pasta() + "DADOS.FRM";
    p.dados = s_servidor->Dados();
    // Every host and port field is pointed at port 1 on loopback, encrypted as the connection data
    // expects, and the condition is written literally.
    p.dados.hostA = p.dados.hostB = CriptografaTexto("127.0.0.1");
    p.dados.portaA = p.dados.portaB = CriptografaTexto("1");
    p.sessao = *s_sessao;
    p.Condicao = "(CL_ESTADO = 'SP')";
    r = ConsultaCadastro(p);
    EXPECT_FALSE(r.ConectouServidor);
    EXPECT_EQ(InterpretaConsultaCadastro(r).Mensagem.rfind("Erro na conexão ao servidor.", 0), 0u);
    EXPECT_FALSE(InterpretaConsultaCadastro(r).AtualizacaoDisponivel);

    // A server that runs another version is no failure of the connection: the update is offered.
    s_servidor->Banco().Executa("UPDATE EMPRESA SET VERSAO = '9.99.999'");
    // The version is restored before any check runs, so the newer version never reaches other
    // tests through the shared server.
    r = Consulta({"", "", "", "SP"});
    s_servidor->Banco().Executa("UPDATE EMPRESA SET VERSAO = '1.01.021'");
    EXPECT_FALSE(r.ConectouServidor);
    EXPECT_TRUE(r.Linhas.empty());
    const DesfechoSemConexao d = InterpretaConsultaCadastro(r);
    EXPECT_TRUE(d.AtualizacaoDisponivel);
    EXPECT_EQ(d.Mensagem, "Existe uma atualização do sistema disponível");
}

} // namespace
} // namespace sisrep
