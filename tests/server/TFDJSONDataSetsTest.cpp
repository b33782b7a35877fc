/*
 * Tests the wire format for a list of named tables. Each table is serialised to a binary layout,
 * deflated, Base64-encoded with line breaks and stored as a string under FDataSets in a JSON
 * envelope written in ASCII. Round trips through that envelope (IdaEVolta) check that names, list
 * positions, field types and sizes, nulls and UTF-8 text come back unchanged. Other tests pin the
 * envelope's exact start, the 76-character payload lines, Comprime's match with plain zlib, Base64
 * padding and the JSON escaping. Broken payloads and envelopes, at whatever layer they break, must
 * raise ErroSisrep and leave the list empty.
 */
#include "server/TFDJSONDataSets.h"
#include "common/Erro.h"
#include "server/Base64.h"
#include "server/Compressao.h"
#include "server/FormatoTabela.h"
#include "server/JsonAscii.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>

namespace sisrep {
namespace {

// Each type is covered three ways. One row holds extreme values: the smallest int64, a negative
// fraction, multi-byte UTF-8 including a character outside the BMP, and bytes with NUL and 0xff.
// One row is null in every column. One row has empty strings and a large double.
Tabela TabelaDeTodosOsTipos() {
    Tabela tabela("qrTodos");
    tabela.AdicionaCampo("INTEIRO", TipoCampo::Inteiro)
        .AdicionaCampo("REAL", TipoCampo::Real)
        .AdicionaCampo("TEXTO", TipoCampo::Texto, 40)
        .AdicionaCampo("DATA", TipoCampo::Data)
        .AdicionaCampo("DATAHORA", TipoCampo::DataHora)
        .AdicionaCampo("LOGICO", TipoCampo::Booleano)
        .AdicionaCampo("BYTES", TipoCampo::Binario);
    tabela.AdicionaLinha({std::int64_t{std::numeric_limits<std::int64_t>::min()}, -0.1,
                          std::string("Açúcar €𝄞"), std::string("2023-05-16"),
                          std::string("2023-05-16 14:08:20.500"), true, std::string("\0\1\xff", 3)});
    tabela.AdicionaLinha({std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
                          std::monostate{}, std::monostate{}, std::monostate{}});
    tabela.AdicionaLinha({std::int64_t{42}, 1e300, std::string(), std::string("1899-12-30"),
                          std::string("2000-01-01 00:00:00.000"), false, std::string()});
    return tabela;
}

// The counts are asserted first so the cell loop never indexes past the shorter table; a failing
// cell message names the column and the row.
void ComparaTabelas(const Tabela& a, const Tabela& b) {
    ASSERT_EQ(a.Campos(), b.Campos());
    ASSERT_EQ(a.Linhas(), b.Linhas());
    for (std::size_t c = 0; c < a.Campos(); ++c) {
        EXPECT_EQ(a.Campo(c).nome, b.Campo(c).nome);
        EXPECT_EQ(a.Campo(c).tipo, b.Campo(c).tipo);
        EXPECT_EQ(a.Campo(c).tamanho, b.Campo(c).tamanho);
        for (std::size_t l = 0; l < a.Linhas(); ++l)
            EXPECT_EQ(a.Valor(l, c), b.Valor(l, c)) << a.Campo(c).nome << " linha " << l;
    }
}

// What travels: the envelope written as the server writes it, then parsed back.
TFDJSONDataSets IdaEVolta(const TFDJSONDataSets& lista) {
    // Writing the text with EscreveJsonAscii and parsing it again, rather than handing the JSON
    // object straight to DeJson, puts the escaping inside every round trip.
    return TFDJSONDataSets::DeJson(nlohmann::ordered_json::parse(EscreveJsonAscii(lista.ParaJson())));
}

TEST(TFDJSONDataSets, IdaEVoltaDeTodosOsTiposNulosETextoUtf8) {
    TFDJSONDataSets lista;
    lista.Adiciona(TabelaDeTodosOsTipos());
    const auto recebida = IdaEVolta(lista);
    ASSERT_EQ(recebida.Quantidade(), 1u);
    EXPECT_EQ(recebida.NomeNaPosicao(0), "qrTodos");
    ComparaTabelas(TabelaDeTodosOsTipos(), recebida.TabelaNaPosicao(0));
    // The column is looked up as "texto" against a field declared "TEXTO", so this lookup must
    // accept a different letter case.
    EXPECT_EQ(recebida.TabelaPorNome("qrTodos").Texto(0, "texto"), "Açúcar €𝄞");
    // Row 1 is the all-null row and column 0 is INTEIRO.
    EXPECT_TRUE(recebida.TabelaNaPosicao(0).Nulo(1, 0));
}

TEST(TFDJSONDataSets, TabelaVaziaEMuitosRegistrosNaOrdemDaLista) {
    Tabela muitos("Z_PRODUTOS");
    muitos.AdicionaCampo("PR_CODPRO", TipoCampo::Texto, 20).AdicionaCampo("PR_PRECO", TipoCampo::Real);
    for (int i = 0; i < 20000; ++i)
        muitos.AdicionaLinha({std::string("P") + std::to_string(i), i * 0.25});
    Tabela vazia("A_VAZIA");
    vazia.AdicionaCampo("X", TipoCampo::Inteiro);
    TFDJSONDataSets lista;
    lista.Adiciona(muitos);
    // The empty table goes second under a name that sorts first, so a list kept in name order
    // would fail the position checks.
    lista.Adiciona(vazia);
    const auto recebida = IdaEVolta(lista);
    ASSERT_EQ(recebida.Quantidade(), 2u);
    // Position follows the list, not the alphabetical order of the names.
    EXPECT_EQ(recebida.NomeNaPosicao(0), "Z_PRODUTOS");
    EXPECT_EQ(recebida.NomeNaPosicao(1), "A_VAZIA");
    ComparaTabelas(muitos, recebida.TabelaNaPosicao(0));
    EXPECT_EQ(recebida.TabelaNaPosicao(1).Linhas(), 0u);
    // An empty table still carries its column definitions through the round trip.
    EXPECT_EQ(recebida.TabelaNaPosicao(1).Campos(), 1u);
}

TEST(TFDJSONDataSets, EnvelopeExato) {
    Tabela tabela;
    tabela.AdicionaCampo("A", TipoCampo::Inteiro);
    TFDJSONDataSets lista;
    lista.Adiciona("fdAgendamento", tabela);
    const auto texto = EscreveJsonAscii(lista.ParaJson());
    const std::string inicio =
        R"({"type":"Data.FireDACJSONReflect.TFDJSONDataSets","id":1,"fields":{"FDataSets":{"fdAgendamento":")";
    // Only the head and the tail are fixed, because the payload between them depends on the
    // compressor. The tail closes the payload string, then FDataSets, fields and the outer object.
    EXPECT_EQ(texto.substr(0, inicio.size()), inicio);
    EXPECT_EQ(texto.substr(texto.size() - 4), "\"}}}");
    // A table added without a name is kept under its own name.
    Tabela nomeada("qrAvisosProdutos");
    nomeada.AdicionaCampo("A", TipoCampo::Inteiro);
    lista.Adiciona(nomeada);
    EXPECT_EQ(lista.NomeNaPosicao(1), "qrAvisosProdutos");
    // Adding a table under a name already in the list throws.
    EXPECT_THROW(lista.Adiciona(nomeada), ErroSisrep);
}

TEST(TFDJSONDataSets, PayloadQuebradoACada76CaracteresIgualAoContinuo) {
    Tabela tabela("T");
    tabela.AdicionaCampo("TEXTO", TipoCampo::Texto);
    for (int i = 0; i < 200; ++i)
        tabela.AdicionaLinha({std::string(static_cast<std::size_t>(i), static_cast<char>('a' + i % 26))});
    const auto payload = TFDJSONDataSets::CodificaPayload(tabela);
    std::size_t inicio = 0;
    // Every piece before a CRLF must be exactly 76 characters, and only the last piece may be
    // shorter. Because inicio ends above 0, at least one break occurred.
    for (auto fim = payload.find("\r\n"); fim != std::string::npos; fim = payload.find("\r\n", inicio)) {
        EXPECT_EQ(fim - inicio, 76u);
        inicio = fim + 2;
    }
    EXPECT_LE(payload.size() - inicio, 76u);
    EXPECT_GT(inicio, 0u);
    std::string continuo;
    for (char c : payload)
        if (c != '\r' && c != '\n')
            continuo += c;
    TFDJSONDataSets a, b;
    a.AdicionaPayload("T", payload);
    // The decoder must accept the same payload with all line breaks removed and rebuild an
    // identical table.
    b.AdicionaPayload("T", continuo);
    ComparaTabelas(a.TabelaNaPosicao(0), b.TabelaNaPosicao(0));
    ComparaTabelas(tabela, a.TabelaNaPosicao(0));
}

TEST(TFDJSONDataSets, ListaNulaEQuantidadeErrada) {
    std::optional<TFDJSONDataSets> nula;
    try {
        // ListaRecebida on an empty optional reports the nil-list message. With an expected count
        // of 1 against an empty list, it reports that the server returned nothing.
        ListaRecebida(nula);
        FAIL();
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Cannot read. List is nil");
    }
    std::optional<TFDJSONDataSets> vazia = TFDJSONDataSets();
    try {
        ListaRecebida(vazia, 1);
        FAIL();
    } catch (const ErroSisrep& erro) {
        EXPECT_STREQ(erro.what(), "Nenhum retorno recebido do servidor");
    }
    // A position past the end throws rather than returning a table.
    EXPECT_THROW(vazia->TabelaNaPosicao(0), ErroSisrep);
}

TEST(TFDJSONDataSets, EntradasQueNaoSaoTextoSaoIgnoradas) {
    auto envelope = nlohmann::ordered_json::parse(
        R"({"type":"Data.FireDACJSONReflect.TFDJSONDataSets","id":1,"fields":{"FDataSets":{"x":1,"y":null}}})");
    // FDataSets entries whose value is not a string (here a number and null) are skipped, not
    // rejected.
    EXPECT_EQ(TFDJSONDataSets::DeJson(envelope).Quantidade(), 0u);
}

// A large input is deflated in parts on several threads: still one zlib stream that inflates back,
// byte for byte; a small one is exactly what zlib itself writes.
TEST(Compressao, FluxoUnicoEmPartesVoltaIgual) {
    std::string pequeno;
    for (int i = 0; i < 5000; ++i)
        pequeno += "produto " + std::to_string(i % 37) + ";";
    // compressBound gives the worst-case output size, and the resize trims the buffer to what
    // compress2 actually wrote. Comprime must then match that default-level stream byte for byte.
    std::string zlib(compressBound(static_cast<uLong>(pequeno.size())), '\0');
    uLongf tamanho = static_cast<uLongf>(zlib.size());
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(zlib.data()), &tamanho,
                        reinterpret_cast<const Bytef*>(pequeno.data()), static_cast<uLong>(pequeno.size()),
                        Z_DEFAULT_COMPRESSION),
              Z_OK);
    zlib.resize(tamanho);
    EXPECT_EQ(Comprime(pequeno), zlib);
    // Empty input must still produce a stream that inflates back to empty.
    EXPECT_EQ(Descomprime(Comprime("")), "");

    std::string grande;
    std::uint32_t semente = 7;
    // The loop grows the input to at least 9 MiB (9 << 20 bytes).
    while (grande.size() < (std::size_t{9} << 20)) { // text that repeats across the cuts, and noise
        // A linear step from a fixed seed keeps the input the same on every run.
        semente = semente * 1103515245u + 12345u;
        // About a third of the pieces are a single noise byte; the rest repeat a short text, so
        // matches cross any cut point.
        grande += (semente >> 16) % 3 == 0 ? std::string(1, static_cast<char>(semente >> 8))
                                           : "FILTRO DE AR " + std::to_string(semente % 1000);
    }
    const std::string comprimido = Comprime(grande);
    // With that much repetition the output must be under half the input's size.
    EXPECT_LT(comprimido.size(), grande.size() / 2);
    EXPECT_EQ(Descomprime(comprimido), grande);
}

TEST(Base64, CodificaEDecodifica) {
    // Three input bytes make four characters; one or two missing bytes give "=" or "==" padding.
    EXPECT_EQ(CodificaBase64("Man"), "TWFu");
    EXPECT_EQ(CodificaBase64("Ma"), "TWE=");
    EXPECT_EQ(CodificaBase64("M"), "TQ==");
    EXPECT_EQ(CodificaBase64(""), "");
    // The decoder skips CRLF, as found in the line-broken payloads.
    EXPECT_EQ(DecodificaBase64("TWE=\r\n"), "Ma");
    EXPECT_EQ(DecodificaBase64("TQ=="), "M");
    const std::string bytes(std::string_view("\0\xfe\xff\x10 abc", 7));
    // The second argument selects the form Envolve uses for payloads.
    EXPECT_EQ(DecodificaBase64(CodificaBase64(bytes, true)), bytes);
}

// A payload that is not ours must end in a clear error, whatever layer it breaks.
std::string TabelaValida() {
    // Two rows, with a null in column B of the second, give a table with text, an integer and a
    // null.
    Tabela tabela;
    tabela.AdicionaCampo("A", TipoCampo::Texto).AdicionaCampo("B", TipoCampo::Inteiro);
    tabela.AdicionaLinha({std::string("abc"), std::int64_t{7}});
    tabela.AdicionaLinha({std::string("de"), std::monostate{}});
    return SerializaTabela(tabela);
}

std::string ComRegistros(std::uint32_t registros) {
    auto bytes = TabelaValida();
    // Header: "SRTB", version, column count, two columns of (2 + 1 + 1 + 4) bytes, then the row count.
    const std::size_t posicao = 4 + 1 + 4 + 2 * 8;
    // The count is written little-endian: byte i takes bits 8i to 8i+7, so 3 becomes 03 00 00 00.
    for (int i = 0; i < 4; ++i)
        bytes[posicao + i] = static_cast<char>((registros >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Envolve(const std::string& tabela) {
    return CodificaBase64(Comprime(tabela), true);
}

TEST(TFDJSONDataSets, PayloadsInvalidosDaoErroClaro) {
    const auto valida = TabelaValida();
    std::string colunasDemais = valida;
    // The column count sits at offsets 5 to 8, little-endian. It starts as 02 00 00 00, so setting
    // its top byte turns 2 into 0x7f000002.
    colunasDemais[8] = '\x7f'; // 2^31 columns
    // The cases break, in turn, the Base64 alphabet, grouping and padding, then the zlib stream,
    // then the table's signature, length, row count and column count.
    const std::vector<std::pair<const char*, std::string>> casos = {
        {"caractere fora do alfabeto", "TWF*"},
        {"Base64 sem o último grupo completo", "TWFuT"},
        {"enchimento no meio", "TQ==TWFu"},
        {"não é zlib", CodificaBase64("isto não é um fluxo zlib")},
        {"zlib truncado", CodificaBase64(Comprime(valida).substr(0, 10))},
        {"zlib com sobra", CodificaBase64(Comprime(valida) + "xx")},
        {"sem assinatura", Envolve("XXXX")},
        {"vazio", Envolve("")},
        {"tabela truncada", Envolve(valida.substr(0, valida.size() - 1))},
        {"bytes sobrando", Envolve(valida + "x")},
        {"registros a mais que os bytes", Envolve(ComRegistros(3))},
        {"registros absurdos", Envolve(ComRegistros(0xFFFFFFFFu))},
        {"colunas absurdas", Envolve(colunasDemais)},
    };
    // Each case uses a fresh list; a count of 0 shows that a rejected payload adds nothing.
    for (const auto& [caso, payload] : casos) {
        TFDJSONDataSets lista;
        EXPECT_THROW(lista.AdicionaPayload("T", payload), ErroSisrep) << caso;
        EXPECT_EQ(lista.Quantidade(), 0u) << caso;
    }
    TFDJSONDataSets lista;
    // The unaltered table passes through the same path, so each failure above comes from its own
    // corruption.
    lista.AdicionaPayload("T", Envolve(valida));
    EXPECT_EQ(lista.TabelaNaPosicao(0).Texto(1, "A"), "de");
}

TEST(TFDJSONDataSets, EnvelopesInvalidosDaoErroClaro) {
    // The envelopes fail in four ways: the top level is not an object, the type is wrong, fields
    // is missing, or FDataSets is not an object.
    for (const char* texto :
         {R"([])", R"({"type":"outro","fields":{"FDataSets":{}}})",
          R"({"type":"Data.FireDACJSONReflect.TFDJSONDataSets"})",
          R"({"type":"Data.FireDACJSONReflect.TFDJSONDataSets","fields":{"FDataSets":[]}})"})
        EXPECT_THROW(TFDJSONDataSets::DeJson(nlohmann::ordered_json::parse(texto)), ErroSisrep) << texto;
}

TEST(JsonAscii, EscapaControlesENaoAscii) {
    nlohmann::ordered_json valor = {{"b", "a\n\"é𝄞\x7f"}, {"a", 123.0}, {"c", 1.5}, {"d", nullptr}};
    EXPECT_EQ(EscreveJsonAscii(valor),
              "{\"b\":\"a\\u000a\\\"\\u00e9\\ud834\\udd1e\x7f\",\"a\":123,\"c\":1.5,\"d\":null}");
}

} // namespace
} // namespace sisrep
