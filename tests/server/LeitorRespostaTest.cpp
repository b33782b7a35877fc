/*
 * Feeds server answer bodies to LeitorResposta in slices of assorted sizes and checks that neither
 * the values Termina returns nor the events sent to a ReceptorLista depend on where the body was
 * cut. LePedacos drives the reader: one LeitorResposta per call, Acrescenta for each slice in
 * order, then Termina. Anotador records the receiver's calls as a text trace and rebuilds each
 * table from its blocks, so a test can compare both the order of events and the rows. Later tests
 * cover malformed JSON, rejected payloads, and the same streaming over HTTP through TSMClient
 * against the test server.
 */
#include "server/LeitorResposta.h"
#include "ServidorDeTeste.h"
#include "common/Erro.h"
#include "server/Base64.h"
#include "server/CatalogoTSM.h"
#include "server/Compressao.h"
#include "server/ConexaoRest.h"
#include "server/FormatoTabela.h"
#include "server/JsonAscii.h"
#include "server/TSMClient.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace sisrep {
namespace {

// Notes what a list receiver hears, keeping the rows of every table.
class Anotador : public ReceptorLista {
public:
    void InicioLista() override { eventos += "lista;"; }
    // Keeps colunas.MesmasColunas() as the table that this position's blocks fill; Bloco finds it
    // with tabelas.at(posicao), which only matches if tables are announced in position order 0, 1,
    // 2 and so on.
    void InicioTabela(std::size_t posicao, const Tabela& colunas, std::size_t linhas) override {
        eventos += fmt::format("tabela {} {} {};", posicao, colunas.Nome(), linhas);
        tabelas.push_back(colunas.MesmasColunas());
    }
    void Bloco(std::size_t posicao, Tabela&& bloco, std::size_t primeira) override {
        // primeira is the index, in the whole table, of the block's first row; it must equal the
        // rows gathered so far, so a block that is skipped, repeated or out of order fails here,
        // and at() throws for a position whose InicioTabela never came.
        EXPECT_EQ(primeira, tabelas.at(posicao).Linhas()) << "blocos fora de ordem";
        tabelas.at(posicao).AcrescentaLinhas(bloco);
        ++blocos;
    }
    void FimTabela(std::size_t posicao) override { eventos += fmt::format("fim {};", posicao); }
    void FimLista(std::size_t quantidade) override { eventos += fmt::format("fim da lista {};", quantidade); }

    // Text trace of the list, table and end events, compared whole by the tests; blocks are
    // counted apart in blocos rather than traced.
    std::string eventos;
    std::vector<Tabela> tabelas;
    std::size_t blocos = 0;
};

// Builds a table that uses every field type with varied values: PR_ID is null on every seventh row
// (i = 0, 7, 14...), PR_ATIVO alternates, and PR_DESCRI repeats one letter i % 50 times, so row 27
// holds 27 copies of 'b' and row 0 an empty string.
Tabela Produtos(int linhas) {
    Tabela tabela("qrProdutos");
    tabela.AdicionaCampo("PR_CODPRO", TipoCampo::Texto, 20)
        .AdicionaCampo("PR_PRECO", TipoCampo::Real)
        .AdicionaCampo("PR_ID", TipoCampo::Inteiro)
        .AdicionaCampo("PR_ATIVO", TipoCampo::Booleano)
        .AdicionaCampo("PR_DESCRI", TipoCampo::Texto);
    for (int i = 0; i < linhas; ++i)
        tabela.AdicionaLinha(
            {std::string(fmt::format("P{:05}", i)), i * 0.25,
             i % 7 == 0 ? ValorCampo() : ValorCampo(std::int64_t{i}), i % 2 == 0,
             std::string(static_cast<std::size_t>(i % 50), 'a' + static_cast<char>(i % 26))});
    return tabela;
}

// Compares shape first, then every cell; a failed ASSERT inside this void helper only returns from
// the helper, so the calling test goes on and reports further failures.
void Iguais(const Tabela& a, const Tabela& b) {
    ASSERT_EQ(a.Campos(), b.Campos());
    ASSERT_EQ(a.Linhas(), b.Linhas());
    for (std::size_t l = 0; l < a.Linhas(); ++l)
        for (std::size_t c = 0; c < a.Campos(); ++c)
            ASSERT_EQ(a.Valor(l, c), b.Valor(l, c)) << "linha " << l << " campo " << c;
}

// The body as the reference server writes it: the stamp and a list of a large and an empty table.
std::string CorpoProdutos(const Tabela& produtos) {
    // The list holds the large table and a zero-row one, so the reader must also announce and end
    // a table that sends no block at all.
    TFDJSONDataSets lista;
    lista.Adiciona(produtos);
    Tabela vazia("qrVazia");
    vazia.AdicionaCampo("X", TipoCampo::Inteiro);
    lista.Adiciona(vazia);
    // The result array holds the stamp for the out-parameter first and the list for the result
    // second, the two values the method yields.
    return EscreveJsonAscii(nlohmann::ordered_json{
        {"result", nlohmann::ordered_json::array({"13/12/2026 10:00:00.000", lista.ParaJson()})}});
}

// The catalog entry decides how many values Termina returns and of which kinds; both methods used
// here give two.
const MetodoServidor& Metodo(const char* nome) {
    return *ProcuraMetodoTSM(nome);
}

// Slices are consecutive and pedaco bytes long, the last one shorter; with pedaco 1 every token,
// escape and multi-byte character is cut, and with the body's size it arrives whole.
std::vector<ValorServidor> LePedacos(const MetodoServidor& metodo, std::string_view corpo, std::size_t pedaco,
                                     ReceptorLista* receptor = nullptr) {
    LeitorResposta leitor(metodo, receptor);
    for (std::size_t i = 0; i < corpo.size(); i += pedaco)
        leitor.Acrescenta(corpo.substr(i, pedaco));
    return leitor.Termina();
}

TEST(LeitorResposta, EmPedacosDeQualquerTamanhoLeOMesmoQueInteiro) {
    const Tabela produtos = Produtos(5000);
    const std::string corpo = CorpoProdutos(produtos);
    // Sizes 1 and 7 cut tokens and base64 groups at every position, 4096 gives a few large slices,
    // and the whole body is the reference the others must match.
    for (const std::size_t pedaco : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, corpo.size()}) {
        SCOPED_TRACE(pedaco);
        Anotador anotador;
        const auto valores = LePedacos(Metodo("AtualizaProdutoJSON"), corpo, pedaco, &anotador);
        ASSERT_EQ(valores.size(), 2u);
        EXPECT_EQ(std::get<std::string>(valores[0]), "13/12/2026 10:00:00.000");
        EXPECT_TRUE(std::holds_alternative<std::monostate>(valores[1])); // it went to the receiver
        EXPECT_EQ(anotador.eventos,
                  "lista;tabela 0 qrProdutos 5000;fim 0;tabela 1 qrVazia 0;fim 1;fim da lista 2;");
        EXPECT_EQ(anotador.blocos, 3u); // 2048 + 2048 + 904 rows
        Iguais(anotador.tabelas.at(0), produtos);

        // Without a receiver the list comes whole in its place.
        const auto inteiros = LePedacos(Metodo("AtualizaProdutoJSON"), corpo, pedaco);
        // Without a receiver the second value is a TFDJSONDataSets, and the empty table still
        // counts, so Quantidade is 2.
        const auto& lista = std::get<TFDJSONDataSets>(inteiros[1]);
        ASSERT_EQ(lista.Quantidade(), 2u);
        EXPECT_EQ(lista.NomeNaPosicao(1), "qrVazia");
        Iguais(lista.TabelaNaPosicao(0), produtos);
    }
}

TEST(LeitorResposta, JsonComEspacosEscapesEChavesForaDeOrdem) {
    Tabela tabela("T");
    tabela.AdicionaCampo("A", TipoCampo::Texto);
    tabela.AdicionaLinha({std::string("Açúcar €𝄞")});
    // The reader must undo JSON escapes inside the base64 payload even when a piece boundary falls
    // between the backslash and its letter.
    std::string payload = TFDJSONDataSets::CodificaPayload(tabela);
    // Another writer: line breaks as \r\n, the slash escaped, blanks everywhere, "fields" before "type".
    std::string escapado;
    for (const char c : payload)
        escapado += c == '\r'   ? std::string("\\r")
                    : c == '\n' ? std::string("\\n")
                    : c == '/'  ? "\\/"
                                : std::string(1, c);
    // The leading "outro" member nests its own "result" that the reader must skip; the top-level
    // "result" array is read, and the later "result": null must not replace it. Inside FDataSets
    // the number "x" and the "id" member sit beside the table, yet the list holds one table.
    const std::string corpo =
        " {\"outro\" : [1, {\"result\": 2}], \"result\" : [ \"a\\u00e7\\ud834\\udd1e\" , { "
        "\"id\":1, \"fields\" : {\"FDataSets\": {\"x\": 12, \"T\" : \"" +
        escapado + "\"}}, \"type\":\"" + std::string(TFDJSONDataSets::kTipo) + "\"} ], \"result\": null } \n";
    for (const std::size_t pedaco : {std::size_t{1}, corpo.size()}) {
        const auto valores = LePedacos(Metodo("AutenticaUsuarioJSON"), corpo, pedaco);
        EXPECT_EQ(std::get<std::string>(valores[0]), "aç𝄞");
        const auto& lista = std::get<TFDJSONDataSets>(valores[1]);
        ASSERT_EQ(lista.Quantidade(), 1u);
        EXPECT_EQ(lista.TabelaNaPosicao(0).Texto(0, "A"), "Açúcar €𝄞");
    }
}

TEST(LeitorResposta, CorposSemResultadoENaoJson) {
    const auto& autentica = Metodo("AutenticaUsuarioJSON");
    // An object without a "result" array gives nulls; a single element serves every value.
    for (const char* corpo : {"{}", R"({"result":{}})", "[1,2]", R"({"result":[null]})"}) {
        // Slices of one byte, so each body is checked at its hardest cutting; "[1,2]" is valid
        // JSON but not an object, and it too gives nulls.
        const auto valores = LePedacos(autentica, corpo, 1);
        EXPECT_TRUE(std::holds_alternative<std::monostate>(valores[0])) << corpo;
        EXPECT_TRUE(std::holds_alternative<std::monostate>(valores[1])) << corpo;
    }
    // The literal true, cut into pieces of three bytes, still reads as a bool.
    EXPECT_EQ(std::get<bool>(LePedacos(Metodo("PrecisaAtualizar"), R"({"result":[true]})", 3)[0]), true);
    // In order: empty body, unclosed object, trailing comma, text after the end, misspelt literal,
    // leading zero, raw control character, lone high surrogate, unknown escape, missing comma,
    // mismatched bracket.
    for (const char* corpo : {"", "{", R"({"result":[1,]})", R"({"result":[1]} x)", R"({"a":tru})",
                              R"({"a":01})", "{\"a\":\"\x01\"}", R"({"a":"\ud834"})", R"({"a":"\q"})",
                              R"({"result":["a" "b"]})", R"({"result":[1}})"}) {
        EXPECT_THROW(LePedacos(autentica, corpo, 1), ErroSisrep) << corpo;
    }
    // A list whose envelope is not ours fails, whatever comes first.
    for (const char* envelope :
         {R"({"type":"outro","fields":{"FDataSets":{}}})", R"({"fields":{"FDataSets":{}}})",
          R"({"type":"Data.FireDACJSONReflect.TFDJSONDataSets","fields":{"FDataSets":[]}})",
          R"({"type":"Data.FireDACJSONReflect.TFDJSONDataSets"})"}) {
        // The list comes second, after an empty string, so the reader has already produced a value
        // before the envelope is refused.
        EXPECT_THROW(LePedacos(autentica, std::string(R"({"result":["",)") + envelope + "]}", 1), ErroSisrep)
            << envelope;
    }
}

// Every refusal of the decoder raises, fed in pieces as it is fed whole, and the table that failed
// never reaches its end.
TEST(LeitorResposta, PayloadsInvalidosRecusadosEmPedacos) {
    const std::string valida = SerializaTabela(Produtos(3));
    std::string colunasDemais = valida;
    colunasDemais[8] = '\x7f';
    std::string logicoInvalido = valida;
    logicoInvalido[logicoInvalido.size() - 2 - 4 - 1] = '\x02'; // the last row's PR_ATIVO
    // Compresses and then base64-encodes, the wrapping a valid payload has, so the cases built
    // with it get through both outer layers and reach the table decoder.
    const auto envolve = [](const std::string& bytes) { return CodificaBase64(Comprime(bytes), true); };
    // The first two cases fail in base64, the next three in zlib, and the rest in the table
    // decoding itself.
    const std::vector<std::pair<const char*, std::string>> casos = {
        {"fora do alfabeto", "TWF*"},
        {"grupo incompleto", "TWFuT"},
        {"não é zlib", CodificaBase64("isto não é um fluxo zlib")},
        {"zlib truncado", CodificaBase64(Comprime(valida).substr(0, 30))},
        {"zlib com sobra", CodificaBase64(Comprime(valida) + "xx")},
        {"sem assinatura", envolve("XXXX")},
        {"tabela truncada", envolve(valida.substr(0, valida.size() - 1))},
        {"bytes sobrando", envolve(valida + "x")},
        {"colunas absurdas", envolve(colunasDemais)},
        {"lógico inválido", envolve(logicoInvalido)},
    };
    for (const auto& [caso, payload] : casos) {
        const std::string corpo = R"({"result":["",{"type":"Data.FireDACJSONReflect.TFDJSONDataSets","id":1,)"
                                  R"("fields":{"FDataSets":{"qrProdutos":")" +
                                  payload + "\"}}}]}";
        for (const std::size_t pedaco : {std::size_t{1}, corpo.size()}) {
            Anotador anotador;
            EXPECT_THROW(LePedacos(Metodo("AtualizaProdutoJSON"), corpo, pedaco, &anotador), ErroSisrep)
                << caso << " " << pedaco;
            // Whether it fails in one piece or byte by byte, a partly decoded table never gets
            // FimTabela, so the receiver cannot take it as complete.
            EXPECT_EQ(anotador.eventos.find("fim 0"), std::string::npos) << caso;
        }
    }
}

// Over HTTP: the rows reach the receiver on the calling thread while the answer arrives; an error of
// the receiver stops the transfer and comes back, and the next call on the same connection works.
TEST(LeitorResposta, ChamadaComReceptorEErroDoReceptor) {
    test::ServidorDeTeste servidor(300);
    ConexaoRest rest;
    servidor.Prepara(rest);
    TSMClient cliente(rest);
    std::string inicio;
    // The call without a receiver gives the reference rows, and it fills inicio through the
    // out-parameter.
    const auto inteira = cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio);
    Anotador anotador;
    cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio, anotador);
    EXPECT_FALSE(inicio.empty());
    ASSERT_EQ(anotador.tabelas.size(), 1u);
    Iguais(anotador.tabelas[0], ListaRecebida(inteira, 1).TabelaNaPosicao(0));

    // Throws from the first block, in the middle of the transfer.
    class Recusa : public Anotador {
    public:
        void Bloco(std::size_t, Tabela&&, std::size_t) override {
            throw ErroSisrep("recusado pelo receptor");
        }
    } recusa;
    try {
        cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio, recusa);
        FAIL();
    } catch (const ErroSisrep& erro) {
        // The receiver's own exception comes back to the caller unchanged, message included.
        EXPECT_STREQ(erro.what(), "recusado pelo receptor");
    }
    Anotador depois;
    // The next call on the same client must work after the refused transfer, and it still streams
    // its table to the receiver.
    cliente.AtualizaEstoqueJSON(123, "V", depois);
    EXPECT_EQ(depois.tabelas.at(0).Linhas(), 300u);

    // The connection drops in the middle of the answer: the call fails with the transport's error.
    servidor.Http().DefineFalha("AtualizaProdutoJSON", servidor::TipoFalha::QuedaNaResposta);
    Anotador cortado;
    EXPECT_THROW(cliente.AtualizaProdutoJSON("INICIAL", 123, "VENDEDOR", 0, 0, 0, 0, inicio, cortado),
                 ErroSisrep);
    // The table cut by the drop never reaches its end event.
    EXPECT_EQ(cortado.eventos.find("fim 0"), std::string::npos);
}

} // namespace
} // namespace sisrep
