/*
 * Runs TSMClient against the in-process test server and its database: failover between two hosts,
 * refused authentication and error envelopes, the lists each synchronisation method returns, the
 * methods that send data, code validation, writing a received table into a local database, the
 * public-address service, the last-purchases grouping and the server's answer cache. The fixture
 * starts one ServidorDeTeste for the whole suite, and before each test it clears injected failures
 * and points the test's own ConexaoRest at it, so a failure set by one test does not reach the
 * next. Database changes made through Banco() stay for later tests of the suite. The last two
 * suites build their own server, so their data changes and fixed clocks stay local to them.
 */
#include "ComunicacaoServidor.h"
#include "ConsultaTabela.h"
#include "ServidorBruto.h"
#include "ServidorDeTeste.h"
#include "common/Rede.h"
#include "common/Relogio.h"
#include "common/TCriptografa.h"
#include "server/CatalogoTSM.h"
#include "server/ConectaServidor.h"
#include "server/ErroServidor.h"
#include "server/GravaTabelaRecebida.h"
#include "server/TFDJSONDataSets.h"
#include "server/TSMClient.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <functional>

namespace sisrep {
namespace {

class ServidorAplicacaoTest : public ::testing::Test {
protected:
    // One server for the whole suite, created before the first test and deleted after the last.
    static void SetUpTestSuite() { s_servidor = new test::ServidorDeTeste(); }
    static void TearDownTestSuite() {
        delete s_servidor;
        s_servidor = nullptr;
    }
    // Failures are cleared before Prepara, so a failure left by an earlier test cannot hit this
    // setup.
    void SetUp() override {
        s_servidor->Http().LimpaFalhas();
        s_servidor->Prepara(m_conexao);
    }

    static test::ServidorDeTeste* s_servidor;
    ConexaoRest m_conexao;
    // Declared after m_conexao, so the connection already exists when the client is built from it.
    TSMClient m_cliente{m_conexao};
};

test::ServidorDeTeste* ServidorAplicacaoTest::s_servidor = nullptr;

DadosConexao Dados(int portaA, int portaB, const std::string& senha = test::ServidorDeTeste::kSenha) {
    DadosConexao dados;
    dados.hostA = CriptografaTexto("127.0.0.1");
    dados.portaA = CriptografaTexto(std::to_string(portaA));
    dados.hostB = CriptografaTexto("localhost");
    dados.portaB = CriptografaTexto(std::to_string(portaB));
    dados.usuario = CriptografaTexto(test::ServidorDeTeste::kUsuario);
    dados.senha = CriptografaTexto(senha);
    return dados;
}

TEST_F(ServidorAplicacaoTest, FalhaDeAParaBEPreferidoPassaASerB) {
    test::ServidorBruto caido; // accepts and closes: the connection test fails
    ConexaoRest conexao;
    auto dados = Dados(caido.Porta(), s_servidor->Porta());
    // The 1 asks for A first; A fails its test once, and the connection falls through to B.
    ASSERT_TRUE(ConectaServidor(dados, 1, conexao));
    EXPECT_EQ(caido.Conexoes(), 1);
    EXPECT_EQ(conexao.Host(), "localhost");
    // Compares the connection's host with hostA; 2 means B is now the one to prefer.
    const int preferido = ServidorPreferidoApos(conexao, dados.hostA);
    EXPECT_EQ(preferido, 2);
    // Next time B is tried first, and A is not touched.
    ASSERT_TRUE(ConectaServidor(dados, preferido, conexao));
    EXPECT_EQ(caido.Conexoes(), 1);
    // The connection works for calls after the test.
    TSMClient cliente(conexao);
    EXPECT_EQ(ListaRecebida(cliente.AtualizaPrazoJSON(123), 1).TabelaNaPosicao(0).Linhas(), 5u);
}

TEST_F(ServidorAplicacaoTest, AmbosForaDoArSaoExatamenteDoisTestes) {
    test::ServidorBruto a, b;
    ConexaoRest conexao;
    // Each host gets exactly one attempt, with no retry, before the call gives up.
    EXPECT_FALSE(ConectaServidor(Dados(a.Porta(), b.Porta()), 1, conexao));
    EXPECT_EQ(a.Conexoes(), 1);
    EXPECT_EQ(b.Conexoes(), 1);
    // A wrong account fails the connection test as well.
    EXPECT_FALSE(ConectaServidor(Dados(s_servidor->Porta(), s_servidor->Porta(), "errada"), 1, conexao));
}

TEST_F(ServidorAplicacaoTest, AutenticacaoRecusada) {
    ConexaoRest conexao;
    // Prepares the connection with a wrong password, so every call is refused with 401.
    s_servidor->Prepara(conexao, "errada");
    TSMClient cliente(conexao);
    try {
        cliente.AtualizaPrazoJSON(123);
        FAIL();
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(erro.status(), 401);
        // The status text comes first, then the server's message from the envelope.
        EXPECT_STREQ(erro.what(), "Unauthorized:\nUsuário ou senha do servidor inválidos.");
    }
}

TEST_F(ServidorAplicacaoTest, EnvelopeDeErroMetodoDesconhecidoEQuedaNaResposta) {
    // The injected failure makes the server answer this method with its error envelope and status
    // 500.
    s_servidor->Http().DefineFalha("AtualizaMarcasJSON", servidor::TipoFalha::Erro500);
    try {
        m_cliente.AtualizaMarcasJSON(123, "VENDEDOR");
        FAIL();
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(erro.status(), 500);
        EXPECT_STREQ(erro.what(), "Internal Server Error:\nFalha simulada em AtualizaMarcasJSON.");
    }
    // A method missing from the server's catalog gets 404 with the envelope's message, not a
    // transport error.
    const MetodoServidor desconhecido{"GET", "TSM.NaoExiste", {}};
    try {
        m_conexao.Executa(desconhecido, {});
        FAIL();
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(erro.status(), 404);
        EXPECT_STREQ(erro.what(), "Not Found:\nInvalid server method name: TSM.NaoExiste");
    }
    // The connection drops mid-answer, so there is no status to report.
    s_servidor->Http().DefineFalha("AtualizaEstadoJSON", servidor::TipoFalha::QuedaNaResposta);
    try {
        m_cliente.AtualizaEstadoJSON(123, "V");
        FAIL();
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(erro.status(), 0); // a transport error
    }
    // The same client goes on working after the dropped connection.
    EXPECT_EQ(ListaRecebida(m_cliente.AtualizaPrazoJSON(123), 1).Quantidade(), 1u);
}

TEST_F(ServidorAplicacaoTest, UsuarioEEmpresa) {
    // Starts as "x" to show that the call overwrites the out-parameter with the server's empty
    // message.
    std::string mensagem = "x";
    const auto usuario = m_cliente.AutenticaUsuarioJSON("demo", "12345", "V", "VENDEDOR", mensagem);
    const auto& tabela = ListaRecebida(usuario, 1).TabelaNaPosicao(0);
    ASSERT_EQ(tabela.Linhas(), 1u);
    EXPECT_EQ(mensagem, "");
    EXPECT_EQ(tabela.Inteiro(0, "CODIGO"), 123);
    EXPECT_EQ(tabela.Texto(0, "NOME"), "REPRESENTANTE DEMONSTRAÇÃO");
    EXPECT_EQ(tabela.Texto(0, "APAGA_INF_NOTEBOOK"), "F");
    EXPECT_EQ(tabela.Texto(0, "ESTADO"), "SP");

    // A wrong login is not an error: the answer is a table with no rows.
    const auto recusado = m_cliente.LiberaUsuarioJSON("DEMO", "99999", "VENDEDOR");
    EXPECT_EQ(ListaRecebida(recusado, 1).TabelaNaPosicao(0).Linhas(), 0u);

    const auto empresa = m_cliente.AtualizaEmpresaJSON(123, "VENDEDOR");
    EXPECT_EQ(ListaRecebida(empresa, 1).TabelaNaPosicao(0).Texto(0, "VERSAO"), "1.01.021");
}

TEST_F(ServidorAplicacaoTest, ProdutosCompletosEIncrementais) {
    std::string inicio;
    // "INICIAL" asks for every product, and inicio receives the server's stamp for the next
    // incremental call.
    const auto completo = m_cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio);
    const auto& produtos = ListaRecebida(completo, 1).TabelaNaPosicao(0);
    EXPECT_EQ(produtos.Linhas(), 60u);
    ASSERT_EQ(inicio.size(), 23u); // dd/mm/yyyy hh:nn:ss.zzz
    // In dd/mm/yyyy hh:nn:ss.zzz the first '/' is at index 2, and the ':' after the hour at index
    // 13 (10 for the date, 1 for the blank, 2 for the hour).
    EXPECT_EQ(inicio[2], '/');
    EXPECT_EQ(inicio[13], ':');
    for (const char* campo : {"PR_CODPRO", "PR_DESCRI2", "PR_PRECO", "LI_DESCONTO1", "FR_FANTASIA",
                              "CADASTRO", "PR_DESCRICAOBUSCA", "IDPROMOCAO"})
        EXPECT_TRUE(produtos.ProcuraCampo(campo)) << campo;
    EXPECT_EQ(produtos.Campo(produtos.IndiceCampo("CADASTRO")).tipo, TipoCampo::Data);

    // A product changed after the stamp and one deleted after it.
    s_servidor->Banco().Executa("UPDATE PRODUTOS SET ALTERACAO = '2999-01-01 00:00:00.000', PR_PRECO = 1.5 "
                                "WHERE PR_CODPRO = '100002'");
    s_servidor->Banco().Executa(
        "INSERT INTO PRODUTOS_EXCLUIDOS VALUES ('099000', '2999-01-02 00:00:00.000')");
    const auto incremental =
        m_cliente.AtualizaProdutoJSON("31/12/2998", 123, "VENDEDOR", 23, 59, 59, 999, inicio);
    const auto& mudados = ListaRecebida(incremental, 1).TabelaNaPosicao(0);
    ASSERT_EQ(mudados.Linhas(), 2u);
    // Changed products come first, then each deleted code, with PR_DESCRI set to "EXCLUIR" to mark
    // a deletion.
    EXPECT_EQ(mudados.Texto(0, "PR_CODPRO"), "100002");
    EXPECT_DOUBLE_EQ(mudados.Real(0, "PR_PRECO"), 1.5);
    EXPECT_EQ(mudados.Texto(1, "PR_CODPRO"), "099000");
    EXPECT_EQ(mudados.Texto(1, "PR_DESCRI"), "EXCLUIR");

    try {
        // A date written with dashes is refused by the server with its error envelope.
        m_cliente.AtualizaProdutoJSON("31-12-2998", 123, "VENDEDOR", 0, 0, 0, 0, inicio);
        FAIL();
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(erro.status(), 500);
    }
}

// Every method the client calls, through the real server: the table count and a column that the
// calling step reads.
TEST_F(ServidorAplicacaoTest, CadaMetodoDeListaResponde) {
    using Nj = nlohmann::ordered_json;
    // tabelas is the table count the list must have; campo is a column that must exist in its
    // first table.
    struct Caso {
        const char* nome;
        std::function<TSMClient::Lista()> chama;
        std::size_t tabelas;
        const char* campo;
    };
    auto& c = m_cliente;
    const std::vector<Caso> casos = {
        {"Cliente", [&] { return c.AtualizaClienteJSON(123, "VENDEDOR"); }, 1, "CL_SEQCLI"},
        {"UltimasVendas", [&] { return c.AtualizaUltimasVendasJSON(123, "VENDEDOR"); }, 1, "DATA_COMPRA"},
        {"Concorrente", [&] { return c.AtualizaConcorrenteJSON(123, "VENDEDOR"); }, 1, "CO_CODCON"},
        {"ItensConcorrente",
         [&] { return c.AtualizaItensConcorrenteJSON(123, "INICIAL", 0, 0, 0, 0, "VENDEDOR"); }, 1,
         "IC_CODPROCON"},
        {"Transportadora", [&] { return c.AtualizaTransportadoraJSON(123, "V"); }, 1, "TR_NOMTRAN"},
        {"Documentos", [&] { return c.AtualizaDocumentosJSON(123, "VENDEDOR"); }, 1, "ATRASADO"},
        {"DescontoAv", [&] { return c.AtualizaDescontoAvJSON(123); }, 1, "DE_DESCONTO"},
        {"HistoricoPedidos", [&] { return c.AtualizaHistoricoPedidosJSON(123, "V"); }, 1, "PD_NUMPED"},
        {"Vendas", [&] { return c.AtualizaVendasJSON(123, "V"); }, 1, "PD_VLRNF"},
        {"Prazo", [&] { return c.AtualizaPrazoJSON(123); }, 1, "PZ_PRAZO"},
        {"CodigoFat", [&] { return c.AtualizaCodigoFatJSON(123); }, 1, "CF_CODFAT"},
        {"Avisos", [&] { return c.AtualizaAvisosJSON(123); }, 1, "AVISOREP"},
        {"CodigoOriginal", [&] { return c.AtualizaCodigoOriginalJSON(123); }, 1, "OR_ORIGINAL"},
        {"Estado", [&] { return c.AtualizaEstadoJSON(123, "V"); }, 1, "ES_ICMS_IMP_VAREJO"},
        {"Fornecedor", [&] { return c.AtualizaFornecedorJSON(123); }, 1, "FR_PREF"},
        {"Marcas", [&] { return c.AtualizaMarcasJSON(123, "VENDEDOR"); }, 1, "FORNECEDOR"},
        {"Ofertas", [&] { return c.AtualizaOfertasJSON(123, "VENDEDOR"); }, 2, "MO_TITULO"},
        {"ConsultaPedidos", [&] { return c.ConsultaPedidosJSON(1, "VENDEDOR"); }, 2, "DATA_FATURAMENTO"},
        {"Imagens", [&] { return c.AtualizaImagensJSON(123, "VENDEDOR"); }, 1, "NOME_ARQUIVO"},
        {"DataVirada", [&] { return c.DataViradaListaJSON(123, "VENDEDOR"); }, 1, "DATA_VIRADA"},
        {"PrecosPromocao", [&] { return c.AtualizaPrecosPromocaoJSON(123, "V"); }, 1, "CODPRO"},
        {"Estoque", [&] { return c.AtualizaEstoqueJSON(123, "V"); }, 1, "PR_QTDPRO1"},
        {"Protocolos", [&] { return c.AtualizaProtocolosJSON(123, "V"); }, 1, "PT_REDUCAO_ICMS_VAREJO"},
        {"TabConv", [&] { return c.AtualizaTabConvClienteProdJSON(123, "VENDEDOR"); }, 1, "CODCLINPROD"},
        {"Kits",
         [&] {
             return c.EstruturaKits(Nj{{"Tipo", "VENDEDOR"}, {"Vendedor", 123}});
         },
         1, "CODIGO_COMPONENTE"},
        {"Fretes",
         [&] {
             return c.AtualizaFretes(Nj{{"Tipo", "VENDEDOR"}, {"Codigo", 123}});
         },
         1, "VALORMINIMO"},
        {"VendasProdutos",
         [&] {
             return c.VendasProdutosJSON(
                 Nj{{"Vendedor", "00123"}, {"Cliente", "TODOS"}, {"Tipo", "Produtos"}});
         },
         1, "TOTAL"},
        {"FatPro", [&] { return c.ConsultaFatProJSON(1, "100001"); }, 1, "IT_QTDOS"},
        {"BuscaCadastro",
         [&] {
             return c.BuscaCadastroNovoJSON(123, Nj::array({Nj{{"Condicao", "(CL_ESTADO = 'SP')"}}}));
         },
         1, "CL_RAZAO"},
        {"BuscaAgenda",
         [&] {
             return c.BuscaCadastroAgendaNovoJSON(123,
                                                  Nj::array({Nj{{"Condicao", "(A.AG_STATUS = 'ABERTO')"}}}),
                                                  Nj::array({Nj{{"Ordem", "A.AG_DATA"}}}));
         },
         1, "AG_MENSAGEM"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.nome);
        const auto lista = caso.chama();
        // ListaRecebida is given the expected table count for each method.
        const auto& recebida = ListaRecebida(lista, caso.tabelas);
        EXPECT_TRUE(recebida.TabelaNaPosicao(0).ProcuraCampo(caso.campo));
    }
    EXPECT_EQ(ListaRecebida(c.AtualizaClienteJSON(123, "VENDEDOR")).TabelaNaPosicao(0).Linhas(), 30u);
    EXPECT_EQ(ListaRecebida(c.AtualizaEstadoJSON(123, "V")).TabelaNaPosicao(0).Linhas(), 27u);
    // A condition that carries a second statement is refused by the server with its error
    // envelope.
    EXPECT_THROW(c.BuscaCadastroNovoJSON(123, Nj::array({Nj{{"Condicao", "1=1; DELETE FROM CLIENTES"}}})),
                 ErroServidor);
}

TEST_F(ServidorAplicacaoTest, MetodosQueRecebemDados) {
    // An order: header and items travel, the server numbers it and stores it.
    Tabela cabecalho("qrPedidoConsulta");
    cabecalho.AdicionaCampo("IDPEDIDO", TipoCampo::Inteiro)
        .AdicionaCampo("CODIGOCLIENTE", TipoCampo::Texto, 6)
        .AdicionaCampo("VALOR", TipoCampo::Real);
    cabecalho.AdicionaLinha({std::int64_t{1}, std::string("000007"), 250.0});
    Tabela itens("qrItensPedidoConsulta");
    itens.AdicionaCampo("CODIGOPRODUTO", TipoCampo::Texto, 20)
        .AdicionaCampo("QUANTIDADE", TipoCampo::Real)
        .AdicionaCampo("VALORUNITARIO", TipoCampo::Real);
    itens.AdicionaLinha({std::string("100001"), 2.0, 125.0});
    TFDJSONDataSets pedido;
    pedido.Adiciona(cabecalho);
    pedido.Adiciona(itens);
    const auto numero = m_cliente.RecebePedidoJSON(123, "ESTAÇÃO 1", "V", std::move(pedido));
    // The server numbers the order and returns the number as the call's result.
    EXPECT_GT(numero, 500000);
    EXPECT_EQ(s_servidor->Banco().ConsultaInteiro(fmt::format(
                  "SELECT COUNT(*) FROM ITENS_PEDIDO WHERE PD_NUMPED = {} AND IT_CODPRO = '100001'", numero)),
              1);
    // The same local order sent again (its reply was lost on the way) is the same order, not a new one.
    EXPECT_EQ(m_cliente.RecebePedidoJSON(123, "ESTAÇÃO 1", "V",
                                         [&] {
                                             TFDJSONDataSets outro;
                                             outro.Adiciona(cabecalho);
                                             outro.Adiciona(itens);
                                             return outro;
                                         }()),
              numero);
    // Still a single item line for that number: the resent order was not stored a second time.
    EXPECT_EQ(s_servidor->Banco().ConsultaInteiro(
                  fmt::format("SELECT COUNT(*) FROM ITENS_PEDIDO WHERE PD_NUMPED = {}", numero)),
              1);

    Tabela avisos("qrAvisosProdutos");
    avisos.AdicionaCampo("IDAVISOPRODUTO", TipoCampo::Inteiro)
        .AdicionaCampo("CODIGO_PRODUTO", TipoCampo::Texto);
    avisos.AdicionaLinha({std::int64_t{1}, std::string("100003")});
    TFDJSONDataSets listaAvisos;
    listaAvisos.Adiciona(avisos);
    EXPECT_TRUE(m_cliente.AtualizaAvisosProdutosJSON(123, "ESTAÇÃO 1", std::move(listaAvisos)));

    // A message goes out; the sales desk's acknowledgement comes back in its conversation.
    servidor::DefineRespostaAutomatica(s_servidor->Banco(), true);
    Tabela mensagens("qrComunicacaoAberto");
    mensagens.AdicionaCampo("ID", TipoCampo::Inteiro)
        .AdicionaCampo("IDINTERNO", TipoCampo::Inteiro)
        .AdicionaCampo("ASSUNTO", TipoCampo::Texto, 100)
        .AdicionaCampo("OBSERVACOES", TipoCampo::Texto);
    // IDINTERNO is null because the server has not yet put the message in a conversation.
    mensagens.AdicionaLinha(
        {std::int64_t{9}, std::monostate{}, std::string("Prazo"), std::string("Pode ser 60 dias?")});
    TFDJSONDataSets enviadas;
    enviadas.Adiciona(mensagens);
    const auto resposta = m_cliente.RecebeComunicacaoJSON(123, std::move(enviadas));
    const auto& numeradas = ListaRecebida(resposta, 1).TabelaNaPosicao(0);
    ASSERT_EQ(numeradas.Linhas(), 1u);
    EXPECT_EQ(numeradas.Inteiro(0, "ID"), 9);
    const auto conversa = numeradas.Inteiro(0, "IDINTERNO");
    EXPECT_GT(conversa, 0);
    Tabela semResposta("qrSemResposta");
    semResposta.AdicionaCampo("ID", TipoCampo::Inteiro).AdicionaCampo("IDINTERNO", TipoCampo::Inteiro);
    semResposta.AdicionaLinha({std::int64_t{9}, conversa});
    TFDJSONDataSets pedidas;
    pedidas.Adiciona(semResposta);
    // Asks for the answers in the conversation the server gave back, after message 9.
    const auto retorno = m_cliente.RetornaComunicacaoJSON(123, pedidas);
    const auto& respostas = ListaRecebida(retorno, 1).TabelaNaPosicao(0);
    ASSERT_EQ(respostas.Linhas(), 1u);
    EXPECT_EQ(respostas.Texto(0, "ASSUNTO"), "Prazo");
    // Asked again with the same latest message, the client never stored the answer (a lost reply):
    // it comes again rather than being lost.
    EXPECT_EQ(ListaRecebida(m_cliente.RetornaComunicacaoJSON(123, pedidas), 1).TabelaNaPosicao(0).Linhas(),
              1u);

    // An appointment is saved and numbered.
    Tabela agenda("fdAgendamento");
    agenda.AdicionaCampo("AG_ID", TipoCampo::Inteiro)
        .AdicionaCampo("AG_IDINTERNO", TipoCampo::Inteiro)
        .AdicionaCampo("AG_CODCLI", TipoCampo::Inteiro)
        .AdicionaCampo("AG_STATUS", TipoCampo::Texto, 15)
        .AdicionaCampo("AG_MENSAGEM", TipoCampo::Texto, 250);
    // AG_ID and AG_IDINTERNO start at 0, and the server supplies the internal number in its
    // answer.
    agenda.AdicionaLinha({std::int64_t{0}, std::int64_t{0}, std::int64_t{5}, std::string("ABERTO"),
                          std::string("Levar catálogo")});
    TFDJSONDataSets listaAgenda;
    listaAgenda.Adiciona(agenda);
    const auto salva = m_cliente.RecebeAgendaJSON(123, std::move(listaAgenda));
    EXPECT_GT(ListaRecebida(salva, 1).TabelaNaPosicao(0).Inteiro(0, "AG_IDINTERNO"), 0);

    // Open orders get the server's number.
    Tabela abertos("qrPedidosAtualizar");
    abertos.AdicionaCampo("IDPEDIDO", TipoCampo::Inteiro)
        .AdicionaCampo("IDINTERNO", TipoCampo::Inteiro)
        .AdicionaCampo("VALORPEDIDO", TipoCampo::Real);
    abertos.AdicionaLinha({std::int64_t{31}, std::int64_t{0}, 99.9});
    TFDJSONDataSets listaAbertos;
    listaAbertos.Adiciona(abertos);
    const auto atualizados = m_cliente.PedidosAbertoJSON(
        nlohmann::ordered_json{{"TIPO", "VENDEDOR"}, {"CODIGO", 123}}, std::move(listaAbertos));
    const auto& numerados = ListaRecebida(atualizados, 1).TabelaNaPosicao(0);
    EXPECT_EQ(numerados.Inteiro(0, "IDPEDIDO"), 31);
    EXPECT_GT(numerados.Inteiro(0, "IDINTERNO"), 0);

    // Including and then excluding the same link both succeed, while a second exclusion finds
    // nothing to remove and returns false.
    EXPECT_TRUE(m_cliente.IncluirouExcluirTabConvClienteProdJSON(5, "VENDEDOR", "100004", "X-1", "I"));
    EXPECT_TRUE(m_cliente.IncluirouExcluirTabConvClienteProdJSON(5, "VENDEDOR", "100004", "X-1", "E"));
    EXPECT_FALSE(m_cliente.IncluirouExcluirTabConvClienteProdJSON(5, "VENDEDOR", "100004", "X-1", "E"));

    // A date before the server's version needs an update, one after it does not.
    EXPECT_TRUE(m_cliente.PrecisaAtualizar(nlohmann::ordered_json{{"DATA", "01/01/2000 10:00:00.000"}}));
    EXPECT_FALSE(m_cliente.PrecisaAtualizar(nlohmann::ordered_json{{"DATA", "01/01/2999 10:00:00.000"}}));
    const auto sistema =
        m_cliente.VerificaSistemaClienteJSON(nlohmann::ordered_json{{"CLIENTE", "1"}, {"TIPO", "VENDEDOR"}});
    // The answer is optional JSON; it must be present and hold "TemSistema".
    ASSERT_TRUE(sistema);
    EXPECT_TRUE(sistema->contains("TemSistema"));

    // The call returns nothing, so the row in CONEXOES is the only evidence that it was stored.
    m_cliente.GravaDadosConexaoJSON(123, 0, 0, 0, "1.01.021", "Atualização do Cadastro", "SERIAL", "'PC'",
                                    "'10.0.0.2'", "'200.1.1.1'", "demo", "LOCAL", "V");
    EXPECT_EQ(s_servidor->Banco().ConsultaInteiro(
                  "SELECT COUNT(*) FROM CONEXOES WHERE OBS = 'Atualização do Cadastro'"),
              1);
}

// A seller's or customer's code that is no number is refused with the error envelope, never read as 0,
// which the ranking takes for "every seller".
TEST_F(ServidorAplicacaoTest, CodigoQueNaoENumeroERecusado) {
    using Nj = nlohmann::ordered_json;
    // Both codes go as JSON values of any kind, so the server itself has to refuse those that are
    // not numbers.
    const auto ranking = [&](Nj vendedor, Nj cliente) {
        return m_cliente.VendasProdutosJSON(
            Nj{{"Vendedor", std::move(vendedor)}, {"Cliente", std::move(cliente)}, {"Tipo", "Produtos"}});
    };
    const auto linhas = [](const TSMClient::Lista& lista) {
        return ListaRecebida(lista, 1).TabelaNaPosicao(0).Linhas();
    };
    const std::size_t todos = linhas(ranking("TODOS", "TODOS"));
    const std::size_t doVendedor = linhas(ranking("00123", "TODOS"));
    ASSERT_GT(todos, 0u);
    EXPECT_EQ(linhas(ranking(123, " todos ")), doVendedor);
    EXPECT_EQ(linhas(ranking(999, "TODOS")), 0u); // nobody's code is nobody's sales
    const struct {
        const char* nome;
        Nj vendedor;
        Nj cliente;
    } recusados[] = {
        {"texto", "ABC", "TODOS"},
        {"vazio", "", "TODOS"},
        {"dígitos e texto", "12abc", "TODOS"},
        {"negativo", -1, "TODOS"},
        {"fração", 1.5, "TODOS"},
        {"nulo", nullptr, "TODOS"},
        {"cliente texto", "00123", "X"},
        {"cliente com sinal", "00123", "-5"},
    };
    for (const auto& caso : recusados) {
        SCOPED_TRACE(caso.nome);
        try {
            ranking(caso.vendedor, caso.cliente);
            ADD_FAILURE() << "aceito";
        } catch (const ErroServidor& erro) {
            EXPECT_EQ(erro.status(), 500);
            // Refused with status 500 and a message that names the invalid code, rather than read
            // as 0.
            EXPECT_NE(std::string(erro.what()).find("Código inválido em "), std::string::npos) << erro.what();
        }
    }
    EXPECT_THROW(m_cliente.VerificaSistemaClienteJSON(Nj{{"CLIENTE", "UM"}, {"TIPO", "VENDEDOR"}}),
                 ErroServidor);
    // A missing CLIENTE is refused like a non-numeric one.
    EXPECT_THROW(m_cliente.VerificaSistemaClienteJSON(Nj{{"TIPO", "VENDEDOR"}}), ErroServidor);

    // A code sent in the path as "null" is refused the same way.
    const MetodoServidor* clientes = ProcuraMetodoTSM("AtualizaClienteJSON");
    ASSERT_TRUE(clientes);
    try {
        // The empty value goes into the path as the text null.
        m_conexao.Executa(*clientes, {std::monostate{}, std::string("VENDEDOR")});
        FAIL();
    } catch (const ErroServidor& erro) {
        EXPECT_EQ(erro.status(), 500);
        EXPECT_NE(std::string(erro.what()).find("Código de vendedor inválido."), std::string::npos);
    }
}

TEST_F(ServidorAplicacaoTest, TabelaRecebidaGravadaNaTabelaLocal) {
    test::PastaTemporaria pasta;
    Conexao local(pasta.Arquivo("DADOS.FRM"), true);
    // RAZAO is only 10 wide, and CODCID has no mapping, so it must stay null.
    local.Executa("CREATE TABLE TB_CLIENTE (IDCLIENTE INTEGER PRIMARY KEY AUTOINCREMENT, CODIGO VARCHAR(6), "
                  "RAZAO VARCHAR(10), TELEFONE3 VARCHAR(30), LIMITE NUMERIC(15,2), CODCID VARCHAR(10))");
    const auto clientes = m_cliente.AtualizaClienteJSON(123, "VENDEDOR");
    const auto& tabela = ListaRecebida(clientes, 1).TabelaNaPosicao(0);
    Transacao transacao(local);
    // Each mapping names the local column, the received column and an optional function; CODIGO is
    // computed from CL_SEQCLI with six digits and leading zeros, so 1 becomes "000001".
    const auto gravadas = GravaTabelaRecebida(local, tabela, "TB_CLIENTE",
                                              {{"CODIGO", "",
                                                [](const Tabela& t, std::size_t l) -> ValorCampo {
                                                    return fmt::format("{:06}", t.Inteiro(l, "CL_SEQCLI"));
                                                }},
                                               {"RAZAO", "CL_RAZAO", {}},
                                               {"TELEFONE3", "CL_FAX", {}},
                                               {"LIMITE", "LIMITE_CREDITO", {}}},
                                              {LimpezaTabela::ApagarZerandoSequencia, {}});
    transacao.Confirma();
    EXPECT_EQ(gravadas, tabela.Linhas());
    EXPECT_EQ(local.ConsultaInteiro("SELECT COUNT(*) FROM TB_CLIENTE"),
              static_cast<std::int64_t>(tabela.Linhas()));
    // Longer names were cut to the column's 10 characters.
    EXPECT_EQ(local.ConsultaInteiro("SELECT MAX(LENGTH(RAZAO)) FROM TB_CLIENTE"), 10);
    EXPECT_EQ(
        local.ConsultaInteiro("SELECT COUNT(*) FROM TB_CLIENTE WHERE TELEFONE3 IS NULL AND CODCID IS NULL"),
        static_cast<std::int64_t>(tabela.Linhas()));
    EXPECT_EQ(local.ConsultaInteiro("SELECT COUNT(*) FROM TB_CLIENTE WHERE CODIGO = '000001'"), 1);
}

// The public-address answer the demo points the program at instead of outside services.
TEST_F(ServidorAplicacaoTest, EnderecoPublicoRespondeOEnderecoDeQuemPergunta) {
    const std::string servico = fmt::format("http://127.0.0.1:{}/ip", s_servidor->Porta());
    // The service answers with the requester's address, here the loopback one.
    EXPECT_EQ(ObtemIpExterno({servico}), std::optional<std::string>("127.0.0.1"));
    // The variable holds a comma list; blanks around entries are trimmed and the empty first entry
    // is dropped, leaving two services.
    setenv("SISREP_SERVICOS_IP", (" , " + servico + " ,http://127.0.0.1:1/ip").c_str(), 1);
    EXPECT_EQ(ServicosIpExternoPadrao(), (std::vector<std::string>{servico, "http://127.0.0.1:1/ip"}));
    unsetenv("SISREP_SERVICOS_IP");
    // Without the variable, the built-in list of three services applies.
    EXPECT_EQ(ServicosIpExternoPadrao().size(), 3u);
}

// The last purchases, grouped per customer in memory, are what grouping the representative's whole
// history in SQL gives: the latest date's order, quantity and price (the first row on a tie, the
// last row when no order of the group has a date), ordered by customer and product.
TEST(UltimasComprasTest, IgualAoAgrupamentoDoBanco) {
    test::ServidorDeTeste servidor;
    Conexao& banco = servidor.Banco();
    // The rows cover a tie on the latest date, a group where no order has a date, an item with no
    // product code and an order with no customer, the cases where an in-memory grouping could
    // differ from the SQL one.
    banco.Executa(R"SQL(
INSERT INTO PEDIDOS (PD_NUMPED, PD_DATPED, PD_CODVEN, PD_CODCLI) VALUES
  (900001, '2030-01-05', 123, 1), (900002, '2030-01-05', 123, 1), (900003, NULL, 123, 1),
  (900004, NULL, 123, 2), (900005, NULL, 123, 2), (900006, '2001-01-01', 123, NULL);
INSERT INTO ITENS_PEDIDO (PD_NUMPED, IT_CODPRO, IT_QTDPED, IT_PRECO) VALUES
  (900001, 'EMPATE', 1, 10), (900002, 'EMPATE', 2, 20), (900003, 'EMPATE', 3, 30),
  (900003, NULL, 4, 40), (900001, NULL, 5, 50),
  (900004, 'SEM-DATA', 6, 60), (900005, 'SEM-DATA', 7, 70),
  (900003, 'DEPOIS-COM-DATA', 8, 80), (900002, 'DEPOIS-COM-DATA', 9, 90),
  (900006, 'SEM-CLIENTE', 10, 100), (900006, 'SEM-CLIENTE', 11, 110);
)SQL");
    servidor::MetodosTSM metodos(banco);
    const auto saida =
        metodos.Executa(*ProcuraMetodoTSM("AtualizaUltimasVendasJSON"), {123.0, std::string("VENDEDOR")});
    const Tabela& recebida = std::get<TFDJSONDataSets>(saida.at(0)).TabelaNaPosicao(0);
    // The columns outside the GROUP BY come from whichever row the database picks for
    // MAX(PD_DATPED); the in-memory result must match that choice row for row.
    const Tabela esperada =
        servidor::ConsultaTabela(banco, R"SQL(
SELECT P.PD_CODCLI AS CLIENTE, P.PD_NUMPED AS PEDIDO, I.IT_CODPRO AS CODIGO, I.IT_QTDPED AS QTDE_PED,
  I.IT_PRECO AS VALOR, MAX(P.PD_DATPED) AS DATA_COMPRA
FROM PEDIDOS P JOIN ITENS_PEDIDO I ON I.PD_NUMPED = P.PD_NUMPED
WHERE P.PD_CODVEN = ? GROUP BY P.PD_CODCLI, I.IT_CODPRO ORDER BY P.PD_CODCLI, I.IT_CODPRO)SQL",
                                 "qrUltimasVendas", {std::int64_t{123}}, {{"DATA_COMPRA", TipoCampo::Data}});
    ASSERT_EQ(recebida.Nome(), esperada.Nome());
    ASSERT_EQ(recebida.Campos(), esperada.Campos());
    for (std::size_t c = 0; c < esperada.Campos(); ++c) {
        EXPECT_EQ(recebida.Campo(c).nome, esperada.Campo(c).nome);
        EXPECT_EQ(recebida.Campo(c).tipo, esperada.Campo(c).tipo);
        EXPECT_EQ(recebida.Campo(c).tamanho, esperada.Campo(c).tamanho);
    }
    ASSERT_EQ(recebida.Linhas(), esperada.Linhas());
    // More than 100 rows, so the demo data is compared along with the added rows.
    EXPECT_GT(recebida.Linhas(), 100u);
    for (std::size_t l = 0; l < esperada.Linhas(); ++l)
        for (std::size_t c = 0; c < esperada.Campos(); ++c)
            ASSERT_EQ(recebida.Valor(l, c), esperada.Valor(l, c)) << "linha " << l << ", coluna " << c;
}

// The large answers of a synchronisation are given again while nothing they read changes: a change
// to a table they read (through the server's connection or any other), a change the server cannot
// place, or a new day makes them anew; a change elsewhere (the connection log every run writes) does not.
TEST(RespostasGuardadasTest, RepetidasAteMudarOQueLeram) {
    // The demo's bills fall due within 150 days of its generation: some are still open a day later.
    RelogioFixo geracao("2028-02-29 00:20:00");
    // A server of its own, so the data changes and fixed clocks here do not reach other tests.
    test::ServidorDeTeste servidor;
    ConexaoRest conexao;
    servidor.Prepara(conexao);
    TSMClient cliente(conexao);
    const auto estoque = [&] {
        const auto lista = cliente.AtualizaEstoqueJSON(123, "V");
        const Tabela& tabela = ListaRecebida(lista, 1).TabelaNaPosicao(0);
        for (std::size_t l = 0; l < tabela.Linhas(); ++l)
            if (tabela.Texto(l, "PR_CODPRO") == "100001")
                return tabela.Real(l, "PR_QTDPRO1");
        return -1.0;
    };
    // Counts the answers served again from the cache instead of made anew.
    const auto repetidas = [&] { return servidor.Http().RespostasRepetidas(); };
    const double antes = estoque();
    EXPECT_EQ(repetidas(), 0u);
    EXPECT_EQ(estoque(), antes);
    EXPECT_EQ(repetidas(), 1u);
    // A write to a table the stock answer does not read leaves the cached answer valid.
    servidor.Banco().Executa("INSERT INTO CONEXOES (VENDEDOR) VALUES (123)");
    EXPECT_EQ(estoque(), antes);
    EXPECT_EQ(repetidas(), 2u) << "o registro de conexões não muda o estoque";

    // A change to a table the answer reads drops the cached answer, and the new quantity shows at
    // once.
    servidor.Banco().Executa("UPDATE PRODUTOS SET PR_QTDPRO1 = 4321 WHERE PR_CODPRO = '100001'");
    EXPECT_EQ(estoque(), 4321);
    {
        // A separate connection to the same file, closed at the end of the block before the next
        // call; its change is seen as well.
        Conexao outra(servidor.Banco().Caminho());
        outra.Executa("UPDATE PRODUTOS SET PR_QTDPRO1 = 8765 WHERE PR_CODPRO = '100001'");
    }
    EXPECT_EQ(estoque(), 8765);
    servidor.Banco().Executa("DELETE FROM PRODUTOS_EXCLUIDOS"); // cleared at once: not seen row by row
    EXPECT_EQ(estoque(), 8765);
    // The three calls after the first UPDATE were all made anew, so the count has not moved.
    EXPECT_EQ(repetidas(), 2u);

    // The overdue documents depend on the day.
    const auto atrasados = [&] {
        const auto lista = cliente.AtualizaDocumentosJSON(123, "VENDEDOR");
        const Tabela& tabela = ListaRecebida(lista, 1).TabelaNaPosicao(0);
        std::size_t quantos = 0;
        for (std::size_t l = 0; l < tabela.Linhas(); ++l)
            quantos += tabela.Texto(l, "ATRASADO") == "S";
        return quantos;
    };
    const std::size_t hoje = atrasados();
    EXPECT_EQ(atrasados(), hoje);
    // A later fixed clock is a new day: the overdue list is made anew and holds more documents.
    RelogioFixo depois("2040-01-01 10:00:00");
    EXPECT_GT(atrasados(), hoje);

    // Turned off, every answer is made again.
    servidor.Http().GuardaRespostas(false);
    const auto antesDeDesligar = repetidas();
    EXPECT_EQ(estoque(), 8765);
    EXPECT_EQ(estoque(), 8765);
    // With the cache off, neither call was counted as repeated.
    EXPECT_EQ(repetidas(), antesDeDesligar);
}

} // namespace
} // namespace sisrep
