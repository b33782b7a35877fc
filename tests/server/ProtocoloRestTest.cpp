/*
 * Checks how a catalog method and its arguments become a REST request, and how an answer body
 * becomes values and error messages, then what ConexaoRest actually writes to a socket. Path
 * arguments are percent-encoded one segment at a time by CodificaSegmento, while lists and JSON
 * arguments go in the body. InterpretaResultado maps the "result" array onto out-parameters and
 * result, and MensagemErroHttp joins the status text and the error envelope. ServidorBruto records
 * each raw request and counts connections, which lets the last tests check headers byte for byte,
 * keep-alive reuse and a read timeout.
 */
#include "server/ProtocoloRest.h"
#include "ServidorBruto.h"
#include "common/Erro.h"
#include "server/Base64.h"
#include "server/CatalogoTSM.h"
#include "server/ConexaoRest.h"
#include "server/ErroServidor.h"
#include "server/JsonAscii.h"
#include "server/TSMClient.h"

#include <gtest/gtest.h>

namespace sisrep {
namespace {

Tabela TabelaPequena(const std::string& nome) {
    Tabela tabela(nome);
    tabela.AdicionaCampo("A", TipoCampo::Inteiro);
    tabela.AdicionaLinha({std::int64_t{1}});
    return tabela;
}

TEST(ProtocoloRest, SegmentosDoCaminho) {
    // Slash, space and colon are encoded, and so is the '.' of a decimal, so 1.5 gives 1%2E5; a
    // whole double has no fraction written, so 123.0 gives 123.
    EXPECT_EQ(CodificaSegmento("16/05/2023 14:08"), "16%2F05%2F2023%2014%3A08");
    EXPECT_EQ(CodificaSegmento(TextoArgumento(1.5)), "1%2E5");
    EXPECT_EQ(CodificaSegmento(TextoArgumento(123.0)), "123");
    // '%' itself is encoded, along with the other listed characters, while '~' and '!' are kept as
    // they are.
    EXPECT_EQ(CodificaSegmento("a%b#c?d\\e^f`g{h|i}j~!"), "a%25b%23c%3Fd%5Ce%5Ef%60g%7Bh%7Ci%7Dj~!");
    // Non-ASCII text is encoded byte by byte of its UTF-8: ç is C3 A7 and ã is C3 A3.
    EXPECT_EQ(CodificaSegmento("ção"), "%C3%A7%C3%A3o");
    // With false as the second argument the '.' stays, as a host name needs.
    EXPECT_EQ(CodificaSegmento("srv.exemplo", false), "srv.exemplo");
    // A null argument is written as the text null.
    EXPECT_EQ(TextoArgumento(ValorServidor{}), "null");
}

TEST(ProtocoloRest, ChamadaExemploDeProdutos) {
    const auto requisicao =
        MontaRequisicao("HOST", 8080, *ProcuraMetodoTSM("AtualizaProdutoJSON"),
                        {std::string("16/05/2023"), 123.0, std::string("VENDEDOR"), std::int64_t{14},
                         std::int64_t{8}, std::int64_t{20}, std::int64_t{500}});
    // The class and the method are separate path segments, each argument is one more segment, and
    // the URL ends with a slash.
    EXPECT_EQ(
        requisicao.url,
        "http://HOST:8080/datasnap/rest/TSM/AtualizaProdutoJSON/16%2F05%2F2023/123/VENDEDOR/14/8/20/500/");
    // A GET carries no body.
    EXPECT_FALSE(requisicao.temCorpo);
}

TEST(ProtocoloRest, PostComListaSozinhaNoCorpoEComVariosArgumentos) {
    TFDJSONDataSets pedido;
    pedido.Adiciona(TabelaPequena("qrPedidoConsulta"));
    const auto envelope = EscreveJsonAscii(pedido.ParaJson());
    const auto umaLista = MontaRequisicao("h", 0, *ProcuraMetodoTSM("RecebePedidoJSON"),
                                          {123.0, std::string("PC 1"), std::string("V"), pedido});
    // The quotes in the catalog's method name come through as %22; the lone list is not in the
    // path and is the body as it is, with no wrapper.
    EXPECT_EQ(umaLista.url, "http://h/datasnap/rest/TSM/%22RecebePedidoJSON%22/123/PC%201/V/");
    EXPECT_EQ(umaLista.corpo, envelope);

    // A list followed by a string: both go in the body, the string not in the path.
    const MetodoServidor listaETexto{"POST",
                                     "TSM.\"Teste\"",
                                     {{"Lista", DirecaoParametro::Entrada, TipoParametro::ListaDataSets},
                                      {"Texto", DirecaoParametro::Entrada, TipoParametro::Texto}}};
    // With more than one body argument, the body becomes a "_parameters" array in argument order,
    // and the string, too, leaves the path.
    const auto varios = MontaRequisicao("h", 1, listaETexto, {pedido, std::string("texto é")});
    EXPECT_EQ(varios.url, "http://h:1/datasnap/rest/TSM/%22Teste%22/");
    EXPECT_EQ(varios.corpo, "{\"_parameters\":[" + envelope + ",\"texto \\u00e9\"]}");

    const auto json = MontaRequisicao("h", 1, *ProcuraMetodoTSM("EstruturaKits"),
                                      {nlohmann::ordered_json{{"Tipo", "VENDEDOR"}, {"Vendedor", 123.0}}});
    // A JSON argument is the whole body, and 123.0 is written as the integer 123.
    EXPECT_EQ(json.corpo, R"({"Tipo":"VENDEDOR","Vendedor":123})");
    const auto nulo = MontaRequisicao("h", 1, *ProcuraMetodoTSM("EstruturaKits"), {ValorServidor{}});
    // A null JSON argument makes the body the literal null.
    EXPECT_EQ(nulo.corpo, "null");
}

TEST(ProtocoloRest, NomeDeMetodoInvalido) {
    const MetodoServidor semPonto{"GET", "TSMAtualiza", {}};
    try {
        // A name with no '.' cannot be split into class and method, so it is refused before any
        // URL is built, and the message quotes it.
        MontaRequisicao("h", 1, semPonto, {});
        FAIL();
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Invalid server method name: TSMAtualiza");
    }
}

TEST(ProtocoloRest, ResultadoParaSaidasEResultado) {
    TFDJSONDataSets lista;
    lista.Adiciona(TabelaPequena("qrUsuario"));
    const auto envelope = EscreveJsonAscii(lista.ParaJson());
    const auto& autentica = *ProcuraMetodoTSM("AutenticaUsuarioJSON");

    // Values follow the method's out-parameters and then its result: the string first, the list
    // second.
    auto valores = InterpretaResultado(autentica, "{\"result\":[\"msg\"," + envelope + "]}");
    ASSERT_EQ(valores.size(), 2u);
    EXPECT_EQ(std::get<std::string>(valores[0]), "msg");
    EXPECT_EQ(std::get<TFDJSONDataSets>(valores[1]).NomeNaPosicao(0), "qrUsuario");

    // One element serves every out-parameter and the result.
    valores = InterpretaResultado(*ProcuraMetodoTSM("LiberaUsuarioJSON"), "{\"result\":[" + envelope + "]}");
    EXPECT_EQ(std::get<TFDJSONDataSets>(valores[0]).Quantidade(), 1u);

    // A JSON null gives an empty value rather than an error.
    valores = InterpretaResultado(autentica, R"({"result":["",null]})");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(valores[1]));
    // A JSON integer is read as std::int64_t when the catalog types the result as such.
    EXPECT_EQ(std::get<std::int64_t>(
                  InterpretaResultado(*ProcuraMetodoTSM("RecebePedidoJSON"), R"({"result":[500123]})")[0]),
              500123);
    EXPECT_TRUE(std::get<bool>(
        InterpretaResultado(*ProcuraMetodoTSM("PrecisaAtualizar"), R"({"result":[true]})")[0]));
    // Nothing to read: whatever the body holds.
    EXPECT_TRUE(InterpretaResultado(*ProcuraMetodoTSM("GravaDadosConexaoJSON"), "").empty());
    // A body that is not JSON raises, even when a method does read values.
    EXPECT_THROW(InterpretaResultado(autentica, "{não é json"), ErroSisrep);
}

TEST(ProtocoloRest, MensagemDoEnvelopeDeErro) {
    // The envelope's "error" text follows the status text after a colon and a line break.
    EXPECT_EQ(MensagemErroHttp("Internal Server Error", R"({"error":"xyz"})"), "Internal Server Error:\nxyz");
    bool expirada = false;
    // A "SessionExpired" member supplies the text too, and it sets the flag when a pointer is
    // given.
    EXPECT_EQ(MensagemErroHttp("Forbidden", R"({"SessionExpired":"Sessão expirada"})", &expirada),
              "Forbidden:\nSessão expirada");
    EXPECT_TRUE(expirada);
    // A body that is not the JSON envelope leaves only the status text.
    EXPECT_EQ(MensagemErroHttp("Not Found", "<html>"), "Not Found");
}

// What a real socket receives for the worked call, byte for byte.
TEST(ConexaoRest, ChamadaExemploComoChegaAoSocket) {
    TFDJSONDataSets lista;
    lista.Adiciona(TabelaPequena("qrProdutos"));
    // The bare server answers each request with this one canned response.
    test::ServidorBruto servidor(test::RespostaHttp("{\"result\":[\"16/05/2023 14:10:00.000\"," +
                                                    EscreveJsonAscii(lista.ParaJson()) + "]}"));
    ConexaoRest conexao;
    conexao.DefineServidor("127.0.0.1", servidor.Porta());
    conexao.DefineCredenciais("usuario", "senha");
    TSMClient cliente(conexao);
    std::string inicio;
    const auto recebida = cliente.AtualizaProdutoJSON("16/05/2023", 123, "VENDEDOR", 14, 8, 20, 500, inicio);
    EXPECT_EQ(inicio, "16/05/2023 14:10:00.000");
    EXPECT_EQ(ListaRecebida(recebida, 1).TabelaNaPosicao(0).Inteiro(0, "A"), 1);

    const auto porta = std::to_string(servidor.Porta());
    // Method line, header order and every value are compared exactly, including the fixed
    // If-Modified-Since value and Basic authorization of "usuario:senha" in base64.
    const std::string esperado =
        "GET /datasnap/rest/TSM/AtualizaProdutoJSON/16%2F05%2F2023/123/VENDEDOR/14/8/20/500/ "
        "HTTP/1.1\r\n"
        "Host: 127.0.0.1:" +
        porta +
        "\r\n"
        "Accept: application/JSON\r\n"
        "Content-Type: text/plain;charset=UTF-8\r\n"
        "If-Modified-Since: Mon, 1 Oct 1990 05:00:00 GMT\r\n"
        "Connection: Keep-Alive\r\n"
        "Authorization: Basic " +
        CodificaBase64("usuario:senha") + "\r\n\r\n";
    ASSERT_EQ(servidor.Requisicoes().size(), 1u);
    // One request in total: the client sends no extra request of its own before the call.
    EXPECT_EQ(servidor.Requisicoes()[0], esperado);
}

TEST(ConexaoRest, PostComListaEReusoDaMesmaConexao) {
    test::ServidorBruto servidor(test::RespostaHttp(R"({"result":[500001]})"));
    ConexaoRest conexao;
    conexao.DefineServidor("127.0.0.1", servidor.Porta());
    TSMClient cliente(conexao);
    // Each pass builds a fresh list because the call takes it by move.
    for (int i = 0; i < 3; ++i) {
        TFDJSONDataSets pedido;
        pedido.Adiciona(TabelaPequena("qrPedidoConsulta"));
        pedido.Adiciona(TabelaPequena("qrItensPedidoConsulta"));
        EXPECT_EQ(cliente.RecebePedidoJSON(123, "PC", "V", std::move(pedido)), 500001);
    }
    // Three calls, one keep-alive connection (the bare server serves one connection at a time).
    EXPECT_EQ(servidor.Conexoes(), 1);
    const auto requisicao = servidor.Requisicoes().at(0);
    EXPECT_TRUE(
        requisicao.starts_with("POST /datasnap/rest/TSM/%22RecebePedidoJSON%22/123/PC/V/ HTTP/1.1\r\n"));
    EXPECT_EQ(requisicao.find("Authorization"), std::string::npos); // no user name, no authentication
    // The body starts after the blank line that ends the headers (+4 skips \r\n\r\n), and it
    // parses back into the two-table list.
    const auto corpo = nlohmann::ordered_json::parse(requisicao.substr(requisicao.find("\r\n\r\n") + 4));
    EXPECT_EQ(TFDJSONDataSets::DeJson(corpo).NomeNaPosicao(1), "qrItensPedidoConsulta");
}

TEST(ConexaoRest, TempoDeLeituraEsgotadoEErroDeTransporte) {
    // The second argument makes the server accept but never answer, so the client can only run out
    // of time.
    test::ServidorBruto mudo({}, true);
    ConexaoRest conexao;
    conexao.DefineServidor("127.0.0.1", mudo.Porta());
    conexao.DefineTempos(1000, 1000);
    TSMClient cliente(conexao);
    try {
        cliente.AtualizaPrazoJSON(123);
        FAIL();
    } catch (const ErroServidor& erro) {
        // Status 0 marks a failure with no HTTP status line, here the expired read.
        EXPECT_EQ(erro.status(), 0);
        EXPECT_FALSE(std::string(erro.what()).empty());
    }
}

} // namespace
} // namespace sisrep
